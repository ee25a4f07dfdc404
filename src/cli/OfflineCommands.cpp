/*
 * Prints the sensor catalog, or the contents of one image file, from what is already loaded or on
 * disk and without a converter. Both commands check their arguments first, then choose by ctx.json
 * between one compact JSON document and plain text. Wrong arguments and an unreadable file both
 * end in ExitUsage, before anything is written to ctx.out.
 */
#include "CliContext.h"
#include "Commands.h"
#include "ImageReport.h"

#include "model/ImageFile.h"
#include "model/NumberText.h"
#include "model/ParamDravo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int RunCatalog(CliContext& ctx, const QStringList& args)
{
    // Takes no arguments; the first one found is named in the error.
    if (!args.isEmpty())
        return ctx.Fail(ExitUsage, QCoreApplication::translate("OfflineCommands",
                                                               "catalog: лишний аргумент: %1")
                                       .arg(args.first()));
    if (ctx.json) {
        QJsonArray list;
        for (int i = 0; i < ctx.sensors.size(); ++i) {
            const tagSTSENSORS& r = ctx.sensors[i];
            // The index is the record's position in the catalog, the same number that `show` and
            // `history` give as SensorIndex, so their output can be matched to this list.
            list.append(QJsonObject{{QStringLiteral("index"), i},
                                    {QStringLiteral("Name"), r.Name},
                                    {QStringLiteral("ImageFile"), r.ImageFile},
                                    {QStringLiteral("SensorClass"), r.SensorClass},
                                    {QStringLiteral("SensorType"), r.SensorType},
                                    {QStringLiteral("Unit"), r.Unit},
                                    {QStringLiteral("LimitLow"), double(r.LimitLow)},
                                    {QStringLiteral("LimitHigh"), double(r.LimitHigh)}});
        }
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("sensors"), list}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
        return ExitOk;
    }
    // The index is padded to two places, which keeps the names in line up to 99. The other columns
    // are not padded.
    for (int i = 0; i < ctx.sensors.size(); ++i) {
        const tagSTSENSORS& r = ctx.sensors[i];
        // One substitution for all: a "%3" in a name from the file stays text.
        ctx.out << Printable(QCoreApplication::translate("OfflineCommands",
                                                         "%1  %2  класс %3 тип %4  %5 .. %6 %7")
                                 .arg(QStringLiteral("%1").arg(i, 2), r.Name,
                                      QString::number(r.SensorClass),
                                      QString::number(r.SensorType),
                                      NumberText::FormatG(r.LimitLow),
                                      NumberText::FormatG(r.LimitHigh), r.Unit))
                << Qt::endl;
    }
    return ExitOk;
}

int RunShow(CliContext& ctx, const QStringList& args)
{
    // None and several are refused alike; several files are not shown one after another.
    if (args.size() != 1)
        return ctx.Fail(ExitUsage, QCoreApplication::translate(
                                       "OfflineCommands", "show: нужен ровно один файл образа"));
    CParamDravo image;
    // `image` is declared outside the condition because it is needed after the check, while the
    // result lives only inside it. The image is used only once the read has succeeded.
    if (const CResult read = ReadImageFile(args.first(), image); !read)
        return ctx.Fail(ExitUsage, read);
    // The JSON document needs a line end added; ToText already ends with its own, and a second
    // would leave an empty line.
    if (ctx.json)
        ctx.out
            << QJsonDocument(ImageReport::ToJson(image, ctx.sensors)).toJson(QJsonDocument::Compact)
            << Qt::endl;
    else
        ctx.out << Printable(ImageReport::ToText(image, ctx.sensors));
    return ExitOk;
}
