#include "TraceDlg.h"
#include "model/OutputFile.h"

#include "link/Trace.h"
#include "ui/DataExchange.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using DataExchange::DluX;
using DataExchange::DluY;

QString CTraceDlg::MenuText()
{
    return tr("Журнал обмена...");
}

CTraceDlg::CTraceDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Журнал обмена с прибором"));
    m_Text = new QPlainTextEdit(this);
    m_Text->setObjectName(QStringLiteral("m_Text"));
    m_Text->setReadOnly(true);
    m_Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    m_btnRefresh = new QPushButton(tr("Обновить"), this);
    m_btnRefresh->setObjectName(QStringLiteral("m_btnRefresh"));
    m_btnSave = new QPushButton(tr("Сохранить..."), this);
    m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
    m_btnClose = new QPushButton(tr("Закрыть"), this);
    m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
    m_btnClose->setDefault(true);
    connect(m_btnRefresh, &QPushButton::clicked, this, &CTraceDlg::Refresh);
    connect(m_btnSave, &QPushButton::clicked, this, &CTraceDlg::OnSave);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnRefresh);
    buttons->addStretch(1);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Text, 1);
    layout->addLayout(buttons);
    resize(DluX(this, 420), DluY(this, 240));
    // Must come after the controls are made, as it fills the text and sets the state of the Save
    // button.
    Refresh();
}

void CTraceDlg::Refresh()
{
    const QStringList lines = Trace::Recent();
    // The last line gets a line break too, but an empty trace stays an empty text and not one
    // blank line.
    m_Text->setPlainText(lines.isEmpty() ? QString()
                                         : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The newest lines are at the end, so the view scrolls there.
    m_Text->moveCursor(QTextCursor::End);
    m_btnSave->setEnabled(!lines.isEmpty());
}

CResult CTraceDlg::SaveTo(const QString& path) const
{
    if (const CResult written = OutputFile::WriteWhole(path, m_Text->toPlainText().toUtf8());
        !written)
        return CResult::Failed(
            tr("Не удалось сохранить журнал в файл %1: %2").arg(path, written.Message()));
    return CResult();
}

void CTraceDlg::OnSave()
{
    const QString suggested = QDir::home().filePath(
        QStringLiteral("dravo-trace-%1.txt")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    const QString path = QFileDialog::getSaveFileName(this, tr("Сохранить журнал обмена"),
                                                      suggested, tr("Текст (*.txt *.log)"));
    // An empty path means that the user cancelled.
    if (path.isEmpty())
        return;
    if (const CResult saved = SaveTo(path); !saved)
        QMessageBox::critical(this, windowTitle(), saved.Message());
}
