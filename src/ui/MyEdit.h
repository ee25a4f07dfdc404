#pragma once

#include <QLineEdit>

// The edit field of every typed number: only digits, backspace, one leading
// minus sign and one decimal point can be keyed in. Pasted text and text set
// by the program are not filtered; the exchange that reads the field copes.
class CMyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CMyEdit(QWidget* parent = nullptr);

    // Where the caret was (or was shown) at the last typed character.
    int m_CaretX = 0;
    int m_CaretY = 0;
    // Character index at the caret (low 16 bits), line (high 16 bits).
    quint32 m_CaretChar = 0;
    char m_DecimalPoint = '.';

    // Index before which the caret is shown after a second point was
    // dropped, -1 when the caret shows the insertion point.
    int CaretHintIndex() const { return m_CaretHint; }

    // True when a typed character passes the filter, given the text and the
    // insertion point.
    bool Passes(QChar ch) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowCaretAfterPoint();
    void ClearCaretHint();

    int m_CaretHint = -1;
};
