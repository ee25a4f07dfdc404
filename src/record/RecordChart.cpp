#include "RecordChart.h"

#include "RecordPage.h"
#include "RecordPaint.h"

#include "model/ImageFields.h"
#include "model/NumberText.h"
#include "model/ParamRules.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace RecordChart {

namespace {

using namespace RecordPaint;

QString WithUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

// A step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into about
// `parts` parts.
double NiceStep(double span, int parts)
{
    const double raw = span / parts;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    const double nice = f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 2.5 ? 2.5 : f <= 5.0 ? 5.0 : 10.0;
    return nice * magnitude;
}

// An axis from `lo` to `hi` with a margin, its ticks on whole steps.
struct Axis
{
    double lo = 0;
    double hi = 1;
    double step = 1;
    Axis(double from, double to, int parts)
    {
        // Room at the ends for the labels of the line's ends.
        const double margin = (to - from) * 0.1;
        lo = from - margin;
        hi = to + margin;
        step = NiceStep(to - from, parts);
    }
    QList<double> Ticks() const
    {
        QList<double> ticks;
        for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9; k += 1.0)
            ticks << (std::fabs(k * step) < step * 1e-9 ? 0.0 : k * step);
        return ticks;
    }
};

QString Number(double v)
{
    return NumberText::FormatG(v);
}

// Whether the segment from `a` to `b` runs through `box`.
bool Crosses(const QRectF& box, const QPointF& a, const QPointF& b)
{
    if (box.contains(a) || box.contains(b))
        return true;
    const QLineF segment(a, b);
    const QLineF edges[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges), [&](const QLineF& e) {
        return segment.intersects(e, nullptr) == QLineF::BoundedIntersection;
    });
}

} // namespace

void Draw(QPainter& p, const RecordContent& c, const QRectF& plot)
{
    const CParamDravo& image = c.image;
    const int index = FindSensor(c.sensors, image);
    const QString inUnit = index >= 0 ? c.sensors[index].Unit : QString();
    const int mode = image.EffectiveDacMode();
    const ParamRules::DacCalibrationBounds out = ParamRules::CalibrationBounds(mode);
    const double inLow = image.RangeLow();
    const double inHigh = image.RangeHigh();
    const double alarm = image.DacAlarm();
    const double outSpan = double(out.OutHigh) - double(out.OutLow);
    // The failure level widens the scale when it lies near it; one far off
    // is said in words at the edge instead of squeezing the line flat.
    const bool alarmOnScale =
        std::isfinite(alarm) && alarm >= out.OutLow - outSpan && alarm <= out.OutHigh + outSpan;

    // The frame and the axis titles come whatever the values are.
    const QString xTitle = inUnit.isEmpty()
                               ? QCoreApplication::translate("RecordChart", "Вход")
                               : QCoreApplication::translate("RecordChart", "Вход, %1").arg(inUnit);
    const QString yTitle =
        QCoreApplication::translate("RecordChart", "Выход ЦАП, %1").arg(out.OutUnit);
    Text(p, {plot.left(), plot.bottom() + 6.5, plot.width(), 5.0}, Qt::AlignCenter, xTitle,
         Font(9.5, true));
    p.save();
    p.translate(Mm(kChartFrame.left() + 1.5, plot.center().y()));
    p.rotate(-90);
    p.setFont(Font(9.5, true));
    p.setPen(Qt::black);
    p.drawText(QRectF(-plot.height() / 2 * kPerMm, 0, plot.height() * kPerMm, 5.0 * kPerMm),
               Qt::AlignCenter, yTitle);
    p.restore();

    if (!std::isfinite(inLow) || !std::isfinite(inHigh) || inLow == inHigh) {
        p.setPen(Pen(Qt::black, 0.3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Mm(plot));
        Text(p, plot.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
             QCoreApplication::translate(
                 "RecordChart",
                 "Характеристика не построена: границы преобразования совпадают или не "
                 "являются числами."),
             Font(10), kMuted);
        return;
    }

    const Axis x(std::min(inLow, inHigh), std::max(inLow, inHigh), 6);
    const Axis y(std::min<double>(out.OutLow, alarmOnScale ? alarm : out.OutLow),
                 std::max<double>(out.OutHigh, alarmOnScale ? alarm : out.OutHigh), 5);
    const auto at = [&](double vx, double vy) {
        return QPointF(plot.left() + (vx - x.lo) / (x.hi - x.lo) * plot.width(),
                       plot.bottom() - (vy - y.lo) / (y.hi - y.lo) * plot.height());
    };
    const auto mm = [](const QPointF& pt) { return Mm(pt.x(), pt.y()); };

    // Grid and tick labels.
    const QFont tickFont = Font(8);
    for (double t : x.Ticks()) {
        const QPointF a = at(t, y.lo);
        p.setPen(Pen(kGrid, 0.15));
        p.drawLine(mm(a), mm(at(t, y.hi)));
        Text(p, {a.x() - 12.0, plot.bottom() + 1.0, 24.0, 4.5}, Qt::AlignHCenter | Qt::AlignTop,
             Number(t), tickFont, kMuted);
    }
    for (double t : y.Ticks()) {
        const QPointF a = at(x.lo, t);
        p.setPen(Pen(kGrid, 0.15));
        p.drawLine(mm(a), mm(at(x.hi, t)));
        Text(p, {plot.left() - 19.0, a.y() - 2.25, 18.0, 4.5}, Qt::AlignRight | Qt::AlignVCenter,
             Number(t), tickFont, kMuted);
    }
    p.setPen(Pen(Qt::black, 0.3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Mm(plot));

    p.save();
    p.setClipRect(Mm(plot));
    p.setRenderHint(QPainter::Antialiasing);

    // Guides from each end of the line to both axes: which input gives which output.
    const QPointF low = at(inLow, out.OutLow);
    const QPointF high = at(inHigh, out.OutHigh);
    for (const QPointF& end : {low, high}) {
        p.setPen(Pen(kMuted, 0.2, Qt::DotLine));
        p.drawLine(mm(end), mm(QPointF(end.x(), plot.bottom())));
        p.drawLine(mm(end), mm(QPointF(plot.left(), end.y())));
    }

    // The failure level, dashed.
    const QColor failure = RecordPage::FailureColor();
    QString alarmText =
        QCoreApplication::translate("RecordChart", "Выход при аварии: %1").arg(Number(alarm));
    // Its value is labelled in mA, which is the axis's own unit only in the current modes.
    if (out.OutUnit ==
        ImageFields::UnitText(ImageFields::At(CParamDravo::OffDacAlarm), image, c.sensors))
        alarmText = WithUnit(alarmText, out.OutUnit);
    double alarmY = 0;
    if (alarmOnScale) {
        alarmY = at(x.lo, alarm).y();
        p.setPen(Pen(failure, 0.5, Qt::DashLine));
        p.drawLine(mm(QPointF(plot.left(), alarmY)), mm(QPointF(plot.right(), alarmY)));
    } else {
        alarmText += QCoreApplication::translate("RecordChart", " (вне шкалы)");
        alarmY =
            !std::isfinite(alarm) || alarm > out.OutHigh ? plot.top() + 5.0 : plot.bottom() - 1.0;
    }

    // The characteristic with its two ends marked.
    const QColor line = RecordPage::CharacteristicColor();
    p.setPen(Pen(line, 0.7));
    p.drawLine(mm(low), mm(high));
    p.setBrush(line);
    p.setPen(Qt::NoPen);
    for (const QPointF& end : {low, high})
        p.drawEllipse(mm(end), 1.1 * kPerMm, 1.1 * kPerMm);
    p.restore();

    // The labels, each on a light ground so that grid and lines do not cross
    // the letters.
    const QFont labelFont = Font(9, true);
    const auto label = [&](const QRectF& box, const QString& text, const QColor& color) {
        p.fillRect(Mm(box), QColor(255, 255, 255, 220));
        Text(p, box, Qt::AlignCenter, text, labelFont, color);
    };
    // Each end says what it converts: towards the other end across, away
    // from the line upright, so that the line never runs through it.
    QList<QRectF> taken;
    const auto endLabel = [&](const QPointF& end, const QPointF& other, double in,
                              double outValue) {
        const QString text = WithUnit(Number(in), inUnit) + QStringLiteral(" \u2192 ") +
                             WithUnit(Number(outValue), out.OutUnit);
        const double w = TextWidth(p, labelFont, text) + 1.5;
        const bool right = other.x() > end.x();
        const bool below = other.y() < end.y();
        const QRectF box(right ? end.x() + 2.0 : end.x() - 2.0 - w,
                         below ? end.y() + 1.5 : end.y() - 6.0, w, 4.5);
        label(box, text, line.darker(130));
        taken << box;
    };
    endLabel(low, high, inLow, out.OutLow);
    endLabel(high, low, inHigh, out.OutHigh);

    // The failure level's label at an end of its dashed line, where it
    // covers neither an end label nor, if it can be helped, the line.
    const double w = TextWidth(p, labelFont, alarmText) + 1.5;
    QList<QRectF> places;
    for (const double bx : {plot.right() - 1.5 - w, plot.left() + 1.5})
        for (const double by : {alarmY - 5.5, alarmY + 1.0})
            if (const QRectF box(bx, by, w, 4.5); plot.contains(box))
                places << box;
    const auto freeOfLabels = [&](const QRectF& box) {
        return std::none_of(taken.cbegin(), taken.cend(),
                            [&](const QRectF& t) { return t.intersects(box); });
    };
    const auto best = [&](bool avoidLine) {
        return std::find_if(places.cbegin(), places.cend(), [&](const QRectF& box) {
            return freeOfLabels(box) && !(avoidLine && Crosses(box, low, high));
        });
    };
    auto place = best(true);
    if (place == places.cend())
        place = best(false);
    const QRectF alarmBox = place != places.cend() ? *place
                            : places.isEmpty()     ? QRectF(plot.right() - 1.5 - w, alarmY, w, 4.5)
                                                   : places.first();
    label(alarmBox, alarmText, failure);
}

} // namespace RecordChart
