#include "RecordPage.h"

#include "QrCode.h"
#include "RecordChart.h"
#include "RecordPaint.h"
#include "RecordRows.h"

#include "model/OutputFile.h"
#include "model/ConverterIdentity.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>

#include <algorithm>

namespace RecordPage {

namespace {

using namespace RecordPaint;

// ---- the tables ----------------------------------------------------------

using RecordRows::Row;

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
    y = Rows(p, y + 1.2, RecordRows::Heading(c)) + 1.0;
    y = Section(p, y, QCoreApplication::translate("RecordPage", "Преобразователь"),
                RecordRows::Converter(c));
    y = Section(p, y, QCoreApplication::translate("RecordPage", "Настройки"),
                {RecordRows::Settings(c)});

    // The characteristic under the settings however many the record lists:
    // more than its place leaves room for take from the plot's height.
    const double below = std::max(0.0, y - (kChartFrame.top() - 7.0));
    QRectF plot = kPlot;
    plot.setTop(kPlot.top() + below);
    Text(p, {kLeft, kChartFrame.top() - 7.0 + below, kRight - kLeft, 6.0},
         Qt::AlignLeft | Qt::AlignVCenter,
         QCoreApplication::translate("RecordPage", "Характеристика преобразования"),
         Font(11.5, true));
    RecordChart::Draw(p, c, plot);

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
