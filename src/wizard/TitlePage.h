#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// The stage header above the page area: a gradient from teal to purple drawn
// column by column, the stage number in bold at the left and the stage name
// flush right, both white. It draws whatever its text is.
class CTitlePage : public QWidget
{
    Q_OBJECT

public:
    explicit CTitlePage(QWidget* parent = nullptr);

    QString Text() const { return m_Text; }
    void SetText(const QString& text);
    // A note in the free space between the stage number and its name (which
    // converter stage 2 edits), cut at its end where it does not fit; its
    // tooltip holds it whole.
    QString Note() const { return m_Note; }
    void SetNote(const QString& note);

    // The colour of every column for a header `width` pixels wide: running
    // values in double precision, truncated and cut to 8 bits.
    static QList<QColor> GradientColumns(const QColor& from, const QColor& to, int width);

    const QColor m_clrFrom{0, 128, 128};
    const QColor m_clrTo{128, 0, 128};
    const QColor m_clrText{255, 255, 255};

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_Text;
    QString m_Note;
};
