#include "MyEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

CMyEdit::CMyEdit(QWidget* parent) : QLineEdit(parent)
{
    // Typed characters must arrive as key events to be filtered.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

bool CMyEdit::Passes(QChar ch) const
{
    const char16_t c = ch.unicode();
    if (c == u'\b' || (c >= u'0' && c <= u'9'))
        return true;
    if (c == u'-')
        return cursorPosition() == 0 && !text().startsWith(QLatin1Char('-'));
    // A comma counts as the separator too; a field still holds only one.
    if (c == u'.' || c == u',') {
        const QString t = text();
        return !t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char(','));
    }
    return false;
}

void CMyEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const QString typed = event->text();
    // Keys that are not characters (arrows, Delete, Home, ...) and those the
    // dialog takes (Tab, Enter, Escape) work as in any edit field.
    const bool dialogKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                           key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (typed.isEmpty() || dialogKey || key == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    m_CaretX = cursorRect().center().x();

    // With Ctrl held the character is a control character (copy, cut, paste,
    // undo, ...), which is dropped like every other one but backspace.
    QChar ch = typed.at(0);
    if (key == Qt::Key_Backspace)
        ch = QChar(u'\b');
    const bool control =
        (event->modifiers() & Qt::ControlModifier) || ch.unicode() < 0x20 || ch.unicode() == 0x7F;
    if (control && !(key == Qt::Key_Backspace && !(event->modifiers() & Qt::ControlModifier))) {
        event->accept();
        return;
    }
    if (Passes(ch)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Dropped without a sound; the caret stays at the insertion point, the
    // only caret the field draws.
    event->accept();
}

void CMyEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Input methods are switched off; should one commit text anyway, it is
    // typed text and passes only if every character would.
    for (QChar ch : event->commitString()) {
        if (!Passes(ch)) {
            event->accept();
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}
