/*
 * Paints the stage header from two strings, the text and the note. The setters store them and ask
 * for a repaint; paintEvent then lays the gradient, splits the text at its first tab and fits the
 * note into what is left between the two parts. Without a text the header is a plain
 * button-coloured strip and the note is not drawn.
 */
#include "TitlePage.h"

#include <QPainter>

CTitlePage::CTitlePage(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle on both of
    // its paths.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTitlePage::SetText(const QString& text)
{
    m_Text = text;
    update();
}

void CTitlePage::SetNote(const QString& note)
{
    m_Note = note;
    setToolTip(note);
    update();
}

QList<QColor> CTitlePage::GradientColumns(const QColor& from, const QColor& to, int width)
{
    QList<QColor> columns;
    if (width <= 0)
        return columns;
    columns.reserve(width);
    double r = from.red();
    double g = from.green();
    double b = from.blue();
    // The step divides by the width, not by width - 1, so the end colour itself is not reached:
    // red from 0 to 128 over 256 columns grows by 0.5 and ends at 127.5, cut to 127.
    const double stepR = double(to.red() - from.red()) / width;
    const double stepG = double(to.green() - from.green()) / width;
    const double stepB = double(to.blue() - from.blue()) / width;
    for (int x = 0; x < width; ++x) {
        columns << QColor(int(r) & 0xFF, int(g) & 0xFF, int(b) & 0xFF);
        r += stepR;
        g += stepG;
        b += stepB;
    }
    return columns;
}

QSize CTitlePage::sizeHint() const
{
    return {300, fontMetrics().height() + 4};
}

void CTitlePage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect rc = rect();
    if (m_Text.isEmpty()) {
        p.fillRect(rc, palette().color(QPalette::Button));
        return;
    }
    const QList<QColor> columns = GradientColumns(m_clrFrom, m_clrTo, rc.width());
    for (int i = 0; i < columns.size(); ++i)
        p.fillRect(rc.left() + i, rc.top(), 1, rc.height(), columns[i]);

    QFont bold = font();
    bold.setBold(true);
    p.setPen(m_clrText);

    QString left = m_Text;
    QString right;
    const int tab = m_Text.indexOf(QLatin1Char('\t'));
    // A text that starts with a tab has no stage number: all of it goes left.
    if (tab > 0) {
        p.setFont(font());
        right = m_Text.mid(tab + 1);
        const QRect rightArea(rc.left(), rc.top() + 1, rc.width() - 2, rc.height() - 1);
        p.drawText(rightArea, Qt::AlignRight | Qt::AlignTop | Qt::TextExpandTabs, right);
        left = m_Text.left(tab);
    }
    p.setFont(bold);
    p.drawText(QRect(rc.left() + 2, rc.top() + 1, rc.width() - 2, rc.height() - 1),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, left);

    if (!m_Note.isEmpty()) {
        const int gap = QFontMetrics(font()).averageCharWidth() * 3;
        const int from = rc.left() + 2 + QFontMetrics(bold).horizontalAdvance(left) + gap;
        // With no tab `right` is empty and takes no width, so the note may run almost to the edge.
        const int to = rc.right() - 2 - fontMetrics().horizontalAdvance(right) - gap;
        // With room for eight average characters or less the note is left out; the tooltip still
        // has it.
        if (to - from > fontMetrics().averageCharWidth() * 8) {
            p.setFont(font());
            p.drawText(QRect(from, rc.top() + 1, to - from, rc.height() - 1),
                       Qt::AlignHCenter | Qt::AlignTop,
                       fontMetrics().elidedText(m_Note, Qt::ElideRight, to - from));
        }
    }
}
