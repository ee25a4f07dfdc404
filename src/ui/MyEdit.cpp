#include "MyEdit.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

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
    if (c == char16_t(m_DecimalPoint))
        return !text().contains(QLatin1Char(m_DecimalPoint));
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
        ClearCaretHint();
        QLineEdit::keyPressEvent(event);
        return;
    }

    m_CaretX = cursorRect().center().x();
    m_CaretY = cursorRect().top();
    m_CaretChar = quint32(cursorPosition()) & 0xFFFFu;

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
        ClearCaretHint();
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (ch == QLatin1Char(m_DecimalPoint))
        ShowCaretAfterPoint();
    // Dropped without a sound.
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

void CMyEdit::ShowCaretAfterPoint()
{
    const QString t = text();
    const int point = t.indexOf(QLatin1Char(m_DecimalPoint));
    if (point < 0)
        return;
    // The insertion point stays; only the caret is shown after the point (at
    // the end of the text when the point is the last character).
    m_CaretHint = point + 1;
    const QFontMetrics fm(font());
    const int here = cursorPosition();
    m_CaretX = cursorRect().center().x() + fm.horizontalAdvance(t.left(m_CaretHint)) -
               fm.horizontalAdvance(t.left(here));
    m_CaretY = cursorRect().top();
    update();
}

void CMyEdit::ClearCaretHint()
{
    if (m_CaretHint < 0)
        return;
    m_CaretHint = -1;
    update();
}

void CMyEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (m_CaretHint < 0 || !hasFocus())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Text));
    const QRect r = cursorRect();
    p.drawLine(m_CaretX, r.top() + 1, m_CaretX, r.bottom() - 1);
}

void CMyEdit::mousePressEvent(QMouseEvent* event)
{
    ClearCaretHint();
    QLineEdit::mousePressEvent(event);
}

void CMyEdit::focusOutEvent(QFocusEvent* event)
{
    ClearCaretHint();
    QLineEdit::focusOutEvent(event);
}
