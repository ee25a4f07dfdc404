#pragma once

#include <QLineEdit>

// The edit field of every typed number: only digits, backspace, one leading
// minus sign and one decimal separator (a point, or the comma that the Russian
// layout types) can be keyed in. Pasted text and text set by the program are
// not filtered; the exchange that reads the field takes only a whole number.
class CMyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CMyEdit(QWidget* parent = nullptr);

    // Where the caret was at the last typed character.
    int m_CaretX = 0;

    // True when a typed character passes the filter, given the text and the
    // insertion point.
    bool Passes(QChar ch) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
