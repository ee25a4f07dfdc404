#include "MessageBoxReporter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Messages carry port, adapter, program and file names from outside: a box
// that guessed rich text would render a name holding a tag as HTML.
void ShowAsPlainText(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // The box's own text format does not cover the label of the informative text, so every label
    // inside is set too.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace

CMessageBoxReporter::CMessageBoxReporter(QWidget* parent) : m_Parent(parent) {}

void CMessageBoxReporter::Report(const QString& caption, const QString& text, Kind kind)
{
    ReportDetailed(caption, text, QString(), kind);
}

void CMessageBoxReporter::ReportDetailed(const QString& caption, const QString& text,
                                         const QString& details, Kind kind)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Information:
        icon = QMessageBox::Information;
        break;
    case Kind::Plain:
        // Keeps NoIcon from the initialisation.
        break;
    }
    // Without a parent widget the box attaches to the active window, so that it still opens over
    // the window in use.
    QWidget* parent = m_Parent ? m_Parent.data() : QApplication::activeWindow();
    QMessageBox box(icon, caption.isEmpty() ? QCoreApplication::applicationName() : caption, text,
                    QMessageBox::Ok, parent);
    // Has to come before ShowAsPlainText, because this call creates the label for the details.
    box.setInformativeText(details);
    ShowAsPlainText(box);
    box.exec();
}

bool CMessageBoxReporter::Ask(const QString& caption, const QString& text)
{
    QWidget* parent = m_Parent ? m_Parent.data() : QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question,
                    caption.isEmpty() ? QCoreApplication::applicationName() : caption, text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("CMessageBoxReporter", "Да"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("CMessageBoxReporter", "Нет"));
    // Enter chooses No here and Escape does so below, so only a deliberate Yes makes Ask return
    // true.
    box.setDefaultButton(QMessageBox::No);
    ShowAsPlainText(box);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int CMessageBoxReporter::Choose(const QString& caption, const QString& text,
                                const QStringList& answers, int safe)
{
    QWidget* parent = m_Parent ? m_Parent.data() : QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question,
                    caption.isEmpty() ? QCoreApplication::applicationName() : caption, text,
                    QMessageBox::NoButton, parent);
    QList<QPushButton*> buttons;
    for (const QString& answer : answers)
        buttons << box.addButton(answer, QMessageBox::AcceptRole);
    if (safe >= 0 && safe < buttons.size()) {
        box.setDefaultButton(buttons[safe]);
        box.setEscapeButton(buttons[safe]);
    }
    ShowAsPlainText(box);
    box.exec();
    const int chosen = int(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return chosen >= 0 ? chosen : safe;
}
