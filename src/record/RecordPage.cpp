#include "RecordPage.h"

#include "QrCode.h"

#include "model/OutputFile.h"
#include "model/ConverterIdentity.h"
#include "model/ImageDiff.h"
#include "model/NumberText.h"
#include "model/ParamRules.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace RecordPage {

namespace {

// The painter works in tenths of a millimetre: fonts take whole pixel sizes,
// and a tenth is fine enough for them. Positions below are in millimetres.
constexpr double kPerMm = 10.0;

constexpr double kPaperWidth = 210.0;
constexpr double kLeft = 15.0;
constexpr double kRight = kPaperWidth - 15.0;

const QRectF kChartFrame(kLeft, 131.0, kRight - kLeft, 97.0);
const QRectF kPlot(kLeft + 24.0, 134.0, kRight - kLeft - 30.0, 80.0);
const QRectF kQr(157.0, 234.0, 38.0, 38.0);

QRectF Mm(const QRectF& r)
{
    return {r.x() * kPerMm, r.y() * kPerMm, r.width() * kPerMm, r.height() * kPerMm};
}

QPointF Mm(double x, double y)
{
    return {x * kPerMm, y * kPerMm};
}

// A font of `points` as the page's units measure it. DejaVu Sans has every
// letter the page needs (Cyrillic, the degree sign); fontconfig finds
// another one where it is missing.
QFont Font(double points, bool bold = false, bool mono = false)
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

QPen Pen(const QColor& color, double widthMm, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, widthMm * kPerMm, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Text in a box given in millimetres.
void Text(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
          const QColor& color = Qt::black)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(Mm(box), flags, text);
}

// The width of `text` in millimetres.
double TextWidth(const QPainter& p, const QFont& font, const QString& text)
{
    return QFontMetricsF(font, p.device()).horizontalAdvance(text) / kPerMm;
}

const QColor kMuted(0x55, 0x55, 0x55);
const QColor kGrid(0xd8, 0xd8, 0xd8);

// ---- the tables ----------------------------------------------------------

struct Row
{
    QString caption;
    QString value;
};

constexpr double kRowHeight = 5.2;

// Rows of caption and value, in one column or side by side in several.
// Returns where the next thing may start.
double Rows(QPainter& p, double y, const QList<QList<Row>>& columns)
{
    const QFont captionFont = Font(9.5);
    const QFont valueFont = Font(10, true);
    const double columnWidth = (kRight - kLeft) / columns.size();
    qsizetype height = 0;
    // A column starts at its share of the width, or further right when the
    // one before needs more: a long value is never cut or overwritten.
    double x = kLeft;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QList<Row>& rows = columns[c];
        x = std::max(x, kLeft + c * columnWidth);
        // The values line up after the column's longest caption.
        double captionWidth = 0;
        for (const Row& r : rows)
            captionWidth = std::max(captionWidth, TextWidth(p, captionFont, r.caption));
        const double valueX = x + captionWidth + 3.0;
        double end = valueX;
        double ry = y;
        for (const Row& r : rows) {
            const double valueWidth = TextWidth(p, valueFont, r.value) + 1.0;
            Text(p, {x, ry, captionWidth + 1.0, kRowHeight}, Qt::AlignLeft | Qt::AlignVCenter,
                 r.caption, captionFont, kMuted);
            Text(p, {valueX, ry, valueWidth, kRowHeight}, Qt::AlignLeft | Qt::AlignVCenter, r.value,
                 valueFont);
            end = std::max(end, valueX + valueWidth);
            ry += kRowHeight;
        }
        x = end + 6.0;
        height = std::max(height, rows.size());
    }
    return y + double(height) * kRowHeight + 3.0;
}

// A section: its title over a rule, then its rows.
double Section(QPainter& p, double y, const QString& title, const QList<QList<Row>>& columns)
{
    Text(p, {kLeft, y, kRight - kLeft, 6.0}, Qt::AlignLeft | Qt::AlignVCenter, title,
         Font(11.5, true));
    y += 6.5;
    p.setPen(Pen(kMuted, 0.2));
    p.drawLine(Mm(kLeft, y), Mm(kRight, y));
    return Rows(p, y + 1.2, columns);
}

QString WithUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

const ImageDiff::Field& FieldAt(int offset)
{
    for (const ImageDiff::Field& f : ImageDiff::Fields())
        if (f.offset == offset)
            return f;
    Q_UNREACHABLE();
}

// A field's value with its unit, as `dravo-cli show` and `diff` give them.
QString FieldText(const RecordContent& c, int offset)
{
    const ImageDiff::Field& f = FieldAt(offset);
    return WithUnit(ImageDiff::ValueText(f, c.image, c.image),
                    ImageDiff::UnitText(f, c.image, c.sensors));
}

QString DacModeText(int mode)
{
    const QString text = ParamRules::DacModeText(mode);
    return text.isEmpty() ? QCoreApplication::translate("RecordPage", "код %1").arg(mode) : text;
}

QList<QList<Row>> HeadingRows(const RecordContent& c)
{
    const QString zone = c.time.timeZoneAbbreviation();
    const QString time = c.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         (zone.isEmpty() ? QString() : QLatin1Char(' ') + zone);
    return {
        {{QCoreApplication::translate("RecordPage", "Программа:"), c.program},
         {QCoreApplication::translate("RecordPage", "Дата и время:"), time}},
        {{QCoreApplication::translate("RecordPage", "Рабочее место:"), c.station},
         {QCoreApplication::translate("RecordPage", "Пользователь:"), c.user}},
    };
}

QList<QList<Row>> ConverterRows(const RecordContent& c)
{
    const QString unknown = QCoreApplication::translate("RecordPage", "не известна");
    QList<Row> left{{QCoreApplication::translate("RecordPage", "Прибор (отпечаток):"),
                     UnitFingerprint(c.image)}};
    if (!c.port.isEmpty())
        left.append({QCoreApplication::translate("RecordPage", "Порт:"), c.port});
    if (c.origin == RecordContent::Origin::File)
        left.append({QCoreApplication::translate("RecordPage", "Файл образа:"),
                     QFileInfo(c.file).fileName()});
    return {
        left,
        {{QCoreApplication::translate("RecordPage", "Версия прибора:"),
          c.versionsKnown ? QString::number(c.deviceVersion) : unknown},
         {QCoreApplication::translate("RecordPage", "Версия загрузчика:"),
          c.versionsKnown ? QString::number(c.loaderVersion) : unknown}},
    };
}

QList<Row> SettingsRows(const RecordContent& c)
{
    const CParamDravo& image = c.image;
    const int index = FindSensor(c.sensors, image);
    const QString sensor = index >= 0 ? c.sensors[index].Name
                                      : QCoreApplication::translate("RecordPage", "нет в каталоге");
    QString band = FieldText(c, CParamDravo::OffPeakFilterBand);
    if (image.PeakFilterBand() == 0.0f)
        band += QCoreApplication::translate("RecordPage", " (фильтр отключён)");
    QString calibration;
    if (image.HasDacCalibration()) {
        calibration = QCoreApplication::translate("RecordPage", "нижняя %1, верхняя %2")
                          .arg(FieldText(c, CParamDravo::OffDacCalLow),
                               FieldText(c, CParamDravo::OffDacCalHigh));
    } else {
        calibration = QCoreApplication::translate("RecordPage", "не задана");
    }
    return {
        {QCoreApplication::translate("RecordPage", "Тип датчика:"), sensor},
        {QCoreApplication::translate("RecordPage", "Код датчика:"),
         QCoreApplication::translate("RecordPage", "класс %1, тип %2")
             .arg(image.SensorClass())
             .arg(image.SensorType())},
        {QCoreApplication::translate("RecordPage", "Нижняя граница преобразования:"),
         FieldText(c, CParamDravo::OffRangeLow)},
        {QCoreApplication::translate("RecordPage", "Верхняя граница преобразования:"),
         FieldText(c, CParamDravo::OffRangeHigh)},
        {QCoreApplication::translate("RecordPage", "Режим работы ЦАП:"),
         DacModeText(image.EffectiveDacMode())},
        {QCoreApplication::translate("RecordPage", "Значение выхода ЦАП при аварии:"),
         FieldText(c, CParamDravo::OffDacAlarm)},
        {QCoreApplication::translate("RecordPage", "Холодный спай:"),
         image.ColdJunction() != 0 ? QCoreApplication::translate("RecordPage", "учитывается")
                                   : QCoreApplication::translate("RecordPage", "не учитывается")},
        {QCoreApplication::translate("RecordPage", "Полоса пикового фильтра:"), band},
        {QCoreApplication::translate("RecordPage", "Постоянная времени НЧ-фильтра:"),
         FieldText(c, CParamDravo::OffLpfTimeConst)},
        {QCoreApplication::translate("RecordPage", "Калибровка ЦАП:"), calibration},
    };
}

// ---- the characteristic --------------------------------------------------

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

void DrawCharacteristic(QPainter& p, const RecordContent& c)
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
                               ? QCoreApplication::translate("RecordPage", "Вход")
                               : QCoreApplication::translate("RecordPage", "Вход, %1").arg(inUnit);
    const QString yTitle =
        QCoreApplication::translate("RecordPage", "Выход ЦАП, %1").arg(out.OutUnit);
    Text(p, {kPlot.left(), kPlot.bottom() + 6.5, kPlot.width(), 5.0}, Qt::AlignCenter, xTitle,
         Font(9.5, true));
    p.save();
    p.translate(Mm(kChartFrame.left() + 1.5, kPlot.center().y()));
    p.rotate(-90);
    p.setFont(Font(9.5, true));
    p.setPen(Qt::black);
    p.drawText(QRectF(-kPlot.height() / 2 * kPerMm, 0, kPlot.height() * kPerMm, 5.0 * kPerMm),
               Qt::AlignCenter, yTitle);
    p.restore();

    if (!std::isfinite(inLow) || !std::isfinite(inHigh) || inLow == inHigh) {
        p.setPen(Pen(Qt::black, 0.3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Mm(kPlot));
        Text(p, kPlot.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
             QCoreApplication::translate(
                 "RecordPage",
                 "Характеристика не построена: границы преобразования совпадают или не "
                 "являются числами."),
             Font(10), kMuted);
        return;
    }

    const Axis x(std::min(inLow, inHigh), std::max(inLow, inHigh), 6);
    const Axis y(std::min<double>(out.OutLow, alarmOnScale ? alarm : out.OutLow),
                 std::max<double>(out.OutHigh, alarmOnScale ? alarm : out.OutHigh), 5);
    const auto at = [&](double vx, double vy) {
        return QPointF(kPlot.left() + (vx - x.lo) / (x.hi - x.lo) * kPlot.width(),
                       kPlot.bottom() - (vy - y.lo) / (y.hi - y.lo) * kPlot.height());
    };
    const auto mm = [](const QPointF& pt) { return Mm(pt.x(), pt.y()); };

    // Grid and tick labels.
    const QFont tickFont = Font(8);
    for (double t : x.Ticks()) {
        const QPointF a = at(t, y.lo);
        p.setPen(Pen(kGrid, 0.15));
        p.drawLine(mm(a), mm(at(t, y.hi)));
        Text(p, {a.x() - 12.0, kPlot.bottom() + 1.0, 24.0, 4.5}, Qt::AlignHCenter | Qt::AlignTop,
             Number(t), tickFont, kMuted);
    }
    for (double t : y.Ticks()) {
        const QPointF a = at(x.lo, t);
        p.setPen(Pen(kGrid, 0.15));
        p.drawLine(mm(a), mm(at(x.hi, t)));
        Text(p, {kPlot.left() - 19.0, a.y() - 2.25, 18.0, 4.5}, Qt::AlignRight | Qt::AlignVCenter,
             Number(t), tickFont, kMuted);
    }
    p.setPen(Pen(Qt::black, 0.3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Mm(kPlot));

    p.save();
    p.setClipRect(Mm(kPlot));
    p.setRenderHint(QPainter::Antialiasing);

    // Guides from each end of the line to both axes: which input gives which output.
    const QPointF low = at(inLow, out.OutLow);
    const QPointF high = at(inHigh, out.OutHigh);
    for (const QPointF& end : {low, high}) {
        p.setPen(Pen(kMuted, 0.2, Qt::DotLine));
        p.drawLine(mm(end), mm(QPointF(end.x(), kPlot.bottom())));
        p.drawLine(mm(end), mm(QPointF(kPlot.left(), end.y())));
    }

    // The failure level, dashed.
    const QColor failure = FailureColor();
    QString alarmText =
        QCoreApplication::translate("RecordPage", "Выход при аварии: %1").arg(Number(alarm));
    // Its value is labelled in mA, which is the axis's own unit only in the current modes.
    if (out.OutUnit == ImageDiff::UnitText(FieldAt(CParamDravo::OffDacAlarm), image, c.sensors))
        alarmText = WithUnit(alarmText, out.OutUnit);
    double alarmY = 0;
    if (alarmOnScale) {
        alarmY = at(x.lo, alarm).y();
        p.setPen(Pen(failure, 0.5, Qt::DashLine));
        p.drawLine(mm(QPointF(kPlot.left(), alarmY)), mm(QPointF(kPlot.right(), alarmY)));
    } else {
        alarmText += QCoreApplication::translate("RecordPage", " (вне шкалы)");
        alarmY =
            !std::isfinite(alarm) || alarm > out.OutHigh ? kPlot.top() + 5.0 : kPlot.bottom() - 1.0;
    }

    // The characteristic with its two ends marked.
    const QColor line = CharacteristicColor();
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
    for (const double bx : {kPlot.right() - 1.5 - w, kPlot.left() + 1.5})
        for (const double by : {alarmY - 5.5, alarmY + 1.0})
            if (const QRectF box(bx, by, w, 4.5); kPlot.contains(box))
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
                            : places.isEmpty()     ? QRectF(kPlot.right() - 1.5 - w, alarmY, w, 4.5)
                                                   : places.first();
    label(alarmBox, alarmText, failure);
}

// ---- the QR code ---------------------------------------------------------

void DrawQr(QPainter& p, const RecordContent& c)
{
    const CQrCode code(RecordText::QrPayload(c.image).toUtf8());
    if (code.Width() == 0)
        return;
    // Four light modules around it, as readers expect.
    const int modules = code.Width() + 8;
    const double module = kQr.width() / modules;
    p.save();
    p.translate(Mm(kQr.left() + 4 * module, kQr.top() + 4 * module));
    p.scale(module * kPerMm, module * kPerMm);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(code.Path());
    p.restore();
}

} // namespace

QRectF PlotArea()
{
    return kPlot;
}

QRectF QrArea()
{
    return kQr;
}

QColor CharacteristicColor()
{
    return QColor(0x15, 0x65, 0xc0);
}

QColor FailureColor()
{
    return QColor(0xd3, 0x2f, 0x2f);
}

void SetUpPage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void Paint(QPainter& p, const RecordContent& c)
{
    p.save();
    // From the device's pixels to tenths of a millimetre from the paper's
    // corner, whatever margins the device keeps.
    QPaintDevice* device = p.device();
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    if (const auto* paged = dynamic_cast<QPagedPaintDevice*>(device)) {
        const QPageLayout layout = paged->pageLayout();
        const QRect paint = layout.paintRectPixels(dpiX);
        const QRect full = layout.fullRectPixels(dpiX);
        p.translate(full.topLeft() - paint.topLeft());
    }
    p.scale(dpiX / (25.4 * kPerMm), dpiY / (25.4 * kPerMm));

    double y = 14.0;
    Text(p, {kLeft, y, kRight - kLeft, 9.0}, Qt::AlignLeft | Qt::AlignVCenter,
         QCoreApplication::translate("RecordPage", "Протокол настройки преобразователя"),
         Font(17, true));
    y += 10.0;
    p.setPen(Pen(Qt::black, 0.4));
    p.drawLine(Mm(kLeft, y), Mm(kRight, y));
    y = Rows(p, y + 1.2, HeadingRows(c)) + 1.0;
    y = Section(p, y, QCoreApplication::translate("RecordPage", "Преобразователь"),
                ConverterRows(c));
    Section(p, y, QCoreApplication::translate("RecordPage", "Настройки"), {SettingsRows(c)});

    Text(p, {kLeft, kChartFrame.top() - 7.0, kRight - kLeft, 6.0}, Qt::AlignLeft | Qt::AlignVCenter,
         QCoreApplication::translate("RecordPage", "Характеристика преобразования"),
         Font(11.5, true));
    DrawCharacteristic(p, c);

    // The page and the copy kept: the unit and the hash, as text and as a QR code.
    const double checkTop = kQr.top();
    Text(p, {kLeft, checkTop, kQr.left() - kLeft, 6.0}, Qt::AlignLeft | Qt::AlignVCenter,
         QCoreApplication::translate("RecordPage", "Сверка с копией образа"), Font(11.5, true));
    Text(p, {kLeft, checkTop + 8.0, kQr.left() - kLeft - 3.0, 10.0},
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
         QCoreApplication::translate(
             "RecordPage",
             "Код справа содержит отпечаток прибора и SHA-256 образа (512 байт): по ним этот "
             "лист находится среди сохранённых копий."),
         Font(8.5), kMuted);
    Text(p, {kLeft, checkTop + 19.0, 40.0, 5.0}, Qt::AlignLeft | Qt::AlignVCenter,
         QCoreApplication::translate("RecordPage", "Прибор:"), Font(8.5), kMuted);
    Text(p, {kLeft + 40.0, checkTop + 19.0, 60.0, 5.0}, Qt::AlignLeft | Qt::AlignVCenter,
         UnitFingerprint(c.image), Font(9, true, true));
    Text(p, {kLeft, checkTop + 24.5, 40.0, 5.0}, Qt::AlignLeft | Qt::AlignVCenter,
         QCoreApplication::translate("RecordPage", "SHA-256 образа:"), Font(8.5), kMuted);
    Text(p, {kLeft, checkTop + 29.5, kQr.left() - kLeft, 5.0}, Qt::AlignLeft | Qt::AlignVCenter,
         RecordText::ImageSha256(c.image), Font(7.5, false, true));
    DrawQr(p, c);

    // The footer: whether these values were proved in a converter.
    const QRectF footer(kLeft, 276.0, kRight - kLeft, 12.0);
    const bool proved = c.origin == RecordContent::Origin::Proved;
    p.setPen(Pen(proved ? QColor(0x2e, 0x7d, 0x32) : kMuted, 0.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Mm(footer));
    Text(p, footer.adjusted(3.0, 1.0, -3.0, -1.0),
         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, RecordText::ProofText(c),
         Font(9.5, true));
    p.restore();
}

CResult WritePdf(const QString& path, const RecordContent& content)
{
    const auto failed = [&](const QString& why) {
        return CResult::Failed(
            QCoreApplication::translate("RecordPage", "Не удаётся записать протокол %1: %2")
                .arg(path, why));
    };
    // Fonts come from the platform integration, which only a QGuiApplication has.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return failed(QStringLiteral("no QGuiApplication"));
    // Drawn in memory, then written whole where the user points, never
    // through a link standing there.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        SetUpPage(writer);
        writer.setResolution(600);
        writer.setCreator(content.program);
        writer.setTitle(
            QCoreApplication::translate("RecordPage", "Протокол настройки преобразователя") +
            QLatin1Char(' ') + UnitFingerprint(content.image));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(QCoreApplication::translate("RecordPage", "PDF не создаётся"));
        Paint(painter, content);
        if (!painter.end())
            return failed(QCoreApplication::translate("RecordPage", "PDF не создаётся"));
    }
    if (const CResult written = OutputFile::WriteWhole(path, file.data()); !written)
        return failed(written.Message());
    return CResult();
}

} // namespace RecordPage
