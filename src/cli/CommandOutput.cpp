#include "CommandOutput.h"

#include "CliContext.h"
#include "ImageReport.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace CommandOutput {

QJsonObject InterruptedJson(const CInterruptedWrite& w)
{
    return QJsonObject{
        {QStringLiteral("blocksWritten"), w.blocksWritten},
        {QStringLiteral("time"), w.intent.time.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("station"), w.intent.station},
        {QStringLiteral("restorable"), w.Restorable()},
    };
}

QJsonObject ConverterJson(const CliContext& ctx, const CReadConverter& c, const CParamDravo& image,
                          const std::optional<CInterruptedWrite>& interrupted)
{
    QJsonObject o = ImageReport::ToJson(image, ctx.sensors);
    o.insert(QStringLiteral("DeviceVersion"), c.deviceVersion);
    o.insert(QStringLiteral("LoaderVersion"), c.loaderVersion);
    if (interrupted)
        o.insert(QStringLiteral("interruptedWrite"), InterruptedJson(*interrupted));
    return o;
}

void PrintJson(CliContext& ctx, const QJsonObject& o)
{
    ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << Qt::endl;
}

void PrintChanges(CliContext& ctx, const CParamDravo& before, const CParamDravo& after)
{
    const QStringList lines = ImageReport::ChangeLines(before, after, ctx.sensors);
    for (const QString& line : lines)
        ctx.out << line << Qt::endl;
    if (lines.isEmpty())
        ctx.out << QCoreApplication::translate("ConfigCommands", "Значения полей не изменились.")
                << Qt::endl;
}

} // namespace CommandOutput
