/*
 * Lets the user edit a working copy of the port list. The constructor fills the list widget from
 * the cleaned input, and from then on that widget is the only store, which Ports() reads back. The
 * Add button, Return in the field and OK with leftover text all go through OnAdd, where typed text
 * is checked. The caller's own list is never written, so the caller has to fetch Ports() once the
 * dialog is accepted.
 */
#include "NetPortsDlg.h"

#include "link/PortUrl.h"
#include "model/NetPortList.h"
#include "ui/DataExchange.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using DataExchange::DluX;
using DataExchange::DluY;

QString CNetPortsDlg::MenuText()
{
    return tr("Сетевые порты...");
}

CNetPortsDlg::CNetPortsDlg(const QStringList& ports, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Сетевые порты"));

    auto* about =
        new QLabel(tr("Приборы за серверами последовательных портов ищутся вместе с портами "
                      "компьютера.\nrfc2217://УЗЕЛ:ПОРТ — линию настраивает программа (RFC 2217);\n"
                      "socket://УЗЕЛ:ПОРТ — порт уже настроен на сервере: 9600 бод, 8 бит, без "
                      "чётности, 2 стоп-бита."),
                   this);
    about->setWordWrap(true);

    m_edUrl = new QLineEdit(this);
    m_edUrl->setObjectName(QStringLiteral("m_edUrl"));
    m_edUrl->setPlaceholderText(QStringLiteral("rfc2217://192.168.0.10:4001"));
    m_btnAdd = new QPushButton(tr("Добавить"), this);
    m_btnAdd->setObjectName(QStringLiteral("m_btnAdd"));
    // Push buttons in a QDialog are auto-default, so without this Return could press Add instead
    // of the dialog's default button.
    m_btnAdd->setAutoDefault(false);
    m_stError = new QLabel(this);
    m_stError->setObjectName(QStringLiteral("m_stError"));
    m_stError->setWordWrap(true);
    m_lstPorts = new QListWidget(this);
    m_lstPorts->setObjectName(QStringLiteral("m_lstPorts"));
    m_lstPorts->addItems(NetPortList::Cleaned(ports));
    m_btnRemove = new QPushButton(tr("Удалить"), this);
    m_btnRemove->setObjectName(QStringLiteral("m_btnRemove"));
    m_btnRemove->setAutoDefault(false);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_btnOk = box->button(QDialogButtonBox::Ok);
    m_btnOk->setObjectName(QStringLiteral("m_btnOk"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("m_btnCancel"));
    box->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    // When OnAdd refuses the leftover text the dialog stays open, so the error can be read and the
    // text corrected. A blank field goes straight to accept.
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        // What was typed but not added yet is meant to be in the list.
        if (!m_edUrl->text().trimmed().isEmpty() && !OnAdd())
            return;
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_btnAdd, &QPushButton::clicked, this, &CNetPortsDlg::OnAdd);
    connect(m_edUrl, &QLineEdit::returnPressed, this, &CNetPortsDlg::OnAdd);
    connect(m_btnRemove, &QPushButton::clicked, this, &CNetPortsDlg::OnRemove);
    // An error describes the text that was refused, so it goes at the next edit.
    connect(m_edUrl, &QLineEdit::textChanged, this, [this] {
        m_stError->clear();
        UpdateButtons();
    });
    connect(m_lstPorts, &QListWidget::currentRowChanged, this, &CNetPortsDlg::UpdateButtons);

    auto* grid = new QGridLayout;
    grid->addWidget(m_edUrl, 0, 0);
    grid->addWidget(m_btnAdd, 0, 1);
    grid->addWidget(m_stError, 1, 0, 1, 2);
    grid->addWidget(m_lstPorts, 2, 0);
    grid->addWidget(m_btnRemove, 2, 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(grid, 1);
    layout->addWidget(box);
    resize(DluX(this, 300), DluY(this, 180));
    // The connected signals report later changes only, so the first button state is set here; Add
    // starts disabled because the field is empty.
    UpdateButtons();
}

// Rows come back in display order; text still in the edit field is not included.
QStringList CNetPortsDlg::Ports() const
{
    QStringList list;
    for (int i = 0; i < m_lstPorts->count(); ++i)
        list << m_lstPorts->item(i)->text();
    return list;
}

bool CNetPortsDlg::OnAdd()
{
    const QString name = m_edUrl->text().trimmed();
    if (name.isEmpty())
        return false;
    const PortUrl url = ParsePortUrl(name);
    if (!url.Valid()) {
        m_stError->setText(tr("Не добавлен: %1.").arg(url.error));
        m_edUrl->setFocus();
        return false;
    }
    // Tested before the insert, so typing can't take the list past kMaxPorts.
    if (m_lstPorts->count() >= NetPortList::kMaxPorts) {
        m_stError->setText(tr("В списке не больше %1 портов.").arg(NetPortList::kMaxPorts));
        return false;
    }
    const QList<QListWidgetItem*> same = m_lstPorts->findItems(name, Qt::MatchExactly);
    if (same.isEmpty())
        m_lstPorts->addItem(name);
    // Either way the matching row becomes current: a new name added to three rows selects row 3,
    // while a repeat of the first selects row 0 and adds nothing.
    m_lstPorts->setCurrentRow(same.isEmpty() ? m_lstPorts->count() - 1
                                             : m_lstPorts->row(same.first()));
    // Reached on success only; refused text stays in the field for correction.
    m_edUrl->clear();
    m_stError->clear();
    UpdateButtons();
    return true;
}

void CNetPortsDlg::OnRemove()
{
    // takeItem hands ownership to the caller, hence the delete. With no current row it returns
    // null, and deleting null does nothing.
    delete m_lstPorts->takeItem(m_lstPorts->currentRow());
    UpdateButtons();
}

void CNetPortsDlg::UpdateButtons()
{
    // Trimmed as in OnAdd, so blanks alone don't enable Add.
    m_btnAdd->setEnabled(!m_edUrl->text().trimmed().isEmpty());
    m_btnRemove->setEnabled(m_lstPorts->currentRow() >= 0);
}
