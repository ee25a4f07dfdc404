// diff: what differs between two images, each from a file or a converter.

#include "CliContext.h"
#include "Commands.h"
#include "ConverterSession.h"
#include "ImageReport.h"

#include "model/ImageDiff.h"
#include "model/ImageFile.h"
#include "model/ParamDravo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// diff's own statuses: 1 means "different", so every failure is a 2.
constexpr int kDiffers = 1;
constexpr int kDiffError = 2;

const QString kPortPrefix = QStringLiteral("port:");

// An image file, or "port:PATH" for what the converter on PATH holds.
bool LoadSource(CliContext& ctx, const QString& source, CParamDravo& image)
{
    if (source.startsWith(kPortPrefix)) {
        CConverterSession s(ctx);
        int status = ExitOk;
        if (!s.Connect(source.mid(kPortPrefix.size()), status) || !s.Read(status))
            return false;
        image = s.m_ParamDevice;
        return true;
    }
    const CResult read = ReadImageFile(source, image);
    if (!read)
        ctx.Fail(kDiffError, read);
    return read.Ok();
}

QString SensorText(const SensorCatalog& sensors, const CParamDravo& image)
{
    return ImageReport::SensorText(sensors, FindSensor(sensors, image));
}

QJsonValue SensorJson(const SensorCatalog& sensors, const CParamDravo& image)
{
    const int index = FindSensor(sensors, image);
    return index >= 0 ? QJsonValue(sensors[index].Name) : QJsonValue::Null;
}

QJsonValue FieldJson(const ImageDiff::Field& f, const CParamDravo& image)
{
    switch (f.kind) {
    case ImageDiff::FieldKind::Byte:
    case ImageDiff::FieldKind::DacMode:
        return image.Byte(f.offset);
    case ImageDiff::FieldKind::Calibration:
        if (CParamDravo::IsUnsetFloat(image.Raw32(f.offset)))
            return QJsonValue::Null;
        break;
    case ImageDiff::FieldKind::Float:
        break;
    }
    return ImageReport::FloatJson(image.Float(f.offset));
}

QString WithUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

QString Line(const QString& name, const QString& a, const QString& b)
{
    return Printable(
        QStringLiteral("%1 %2 -> %3").arg(QStringLiteral("%1").arg(name + QLatin1Char(':'), -15), a, b));
}

QJsonArray OffsetsJson(const QList<int>& offsets)
{
    QJsonArray list;
    for (int i : offsets)
        list.append(i);
    return list;
}

} // namespace

int RunDiff(CliContext& ctx, const QStringList& args)
{
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--")))
            return ctx.Fail(
                kDiffError,
                QCoreApplication::translate("DiffCommand", "diff: неизвестный параметр %1").arg(a));
    if (args.size() != 2)
        return ctx.Fail(kDiffError,
                        QCoreApplication::translate("DiffCommand",
                                                    "diff: нужны два образа: файлы или port:ПОРТ"));
    CParamDravo a, b;
    if (!LoadSource(ctx, args[0], a) || !LoadSource(ctx, args[1], b))
        return kDiffError;

    const SensorCatalog& sensors = ctx.sensors;
    const QList<const ImageDiff::Field*> fields = ImageDiff::DifferentFields(a, b);
    QList<int> deviceBytes, otherBytes;
    ImageDiff::OtherDifferentBytes(a, b, deviceBytes, otherBytes);
    const bool sensorDiffers = FindSensor(sensors, a) != FindSensor(sensors, b);
    const bool equal = a == b;

    if (ctx.json) {
        QJsonArray list;
        if (sensorDiffers)
            list.append(QJsonObject{{QStringLiteral("field"), QStringLiteral("Sensor")},
                                    {QStringLiteral("a"), SensorJson(sensors, a)},
                                    {QStringLiteral("b"), SensorJson(sensors, b)}});
        for (const ImageDiff::Field* f : fields) {
            QJsonObject o{{QStringLiteral("field"), QLatin1String(f->name)},
                          {QStringLiteral("a"), FieldJson(*f, a)},
                          {QStringLiteral("b"), FieldJson(*f, b)}};
            const QString unitA = ImageDiff::UnitText(*f, a, sensors);
            const QString unitB = ImageDiff::UnitText(*f, b, sensors);
            if (!unitA.isEmpty() || !unitB.isEmpty()) {
                o.insert(QStringLiteral("unitA"), unitA);
                o.insert(QStringLiteral("unitB"), unitB);
            }
            list.append(o);
        }
        const QJsonObject o{{QStringLiteral("equal"), equal},
                            {QStringLiteral("differences"), list},
                            {QStringLiteral("deviceBytes"), OffsetsJson(deviceBytes)},
                            {QStringLiteral("otherBytes"), OffsetsJson(otherBytes)}};
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << Qt::endl;
        return equal ? ExitOk : kDiffers;
    }

    if (equal) {
        ctx.out << QCoreApplication::translate("DiffCommand", "Образы совпадают.") << Qt::endl;
        return ExitOk;
    }
    if (sensorDiffers)
        ctx.out << Line(QStringLiteral("Sensor"), SensorText(sensors, a), SensorText(sensors, b))
                << Qt::endl;
    for (const ImageDiff::Field* f : fields)
        ctx.out
            << Line(QLatin1String(f->name),
                    WithUnit(ImageDiff::ValueText(*f, a, b), ImageDiff::UnitText(*f, a, sensors)),
                    WithUnit(ImageDiff::ValueText(*f, b, a), ImageDiff::UnitText(*f, b, sensors)))
            << Qt::endl;
    if (!deviceBytes.isEmpty())
        ctx.out << QCoreApplication::translate("DiffCommand",
                                               "Собственные байты прибора различаются: %1")
                       .arg(ImageDiff::OffsetRuns(deviceBytes))
                << Qt::endl;
    if (!otherBytes.isEmpty())
        ctx.out << QCoreApplication::translate("DiffCommand", "Прочие байты различаются: %1")
                       .arg(ImageDiff::OffsetRuns(otherBytes))
                << Qt::endl;
    return kDiffers;
}
