#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>

#include <cmath>

// What the record's painting shares: the page's units and places and its
// text and line helpers.
namespace RecordPaint {

// The painter works in tenths of a millimetre: fonts take whole pixel sizes,
// and a tenth is fine enough for them. Positions below are in millimetres.
inline constexpr double kPerMm = 10.0;

inline constexpr double kPaperWidth = 210.0;
inline constexpr double kLeft = 15.0;
inline constexpr double kRight = kPaperWidth - 15.0;

inline const QRectF kChartFrame(kLeft, 131.0, kRight - kLeft, 97.0);
inline const QRectF kPlot(kLeft + 24.0, 134.0, kRight - kLeft - 30.0, 80.0);
inline const QRectF kQr(157.0, 234.0, 38.0, 38.0);

inline QRectF Mm(const QRectF& r)
{
    return {r.x() * kPerMm, r.y() * kPerMm, r.width() * kPerMm, r.height() * kPerMm};
}

inline QPointF Mm(double x, double y)
{
    return {x * kPerMm, y * kPerMm};
}

// A font of `points` as the page's units measure it. DejaVu Sans has every
// letter the page needs (Cyrillic, the degree sign); fontconfig finds
// another one where it is missing.
inline QFont Font(double points, bool bold = false, bool mono = false)
{
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(mono ? QFont::TypeWriter : QFont::SansSerif);
    f.setPixelSize(int(std::lround(points * 25.4 / 72.0 * kPerMm)));
    f.setBold(bold);
    // No ligatures: the page's text must read back letter for letter when
    // copied or searched ("fi", not one glyph for both).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

inline QPen Pen(const QColor& color, double widthMm, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, widthMm * kPerMm, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Text in a box given in millimetres.
inline void Text(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
                 const QColor& color = Qt::black)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(Mm(box), flags, text);
}

// The width of `text` in millimetres.
inline double TextWidth(const QPainter& p, const QFont& font, const QString& text)
{
    return QFontMetricsF(font, p.device()).horizontalAdvance(text) / kPerMm;
}

inline const QColor kMuted(0x55, 0x55, 0x55);
inline const QColor kGrid(0xd8, 0xd8, 0xd8);

} // namespace RecordPaint
