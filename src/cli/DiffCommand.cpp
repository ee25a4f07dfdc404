// diff: what differs between two images, each from a file or a converter.

#include "CliContext.h"
#include "Commands.h"
#include "CommandSession.h"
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
        CCommandSession s(ctx);
        if (s.Read(source.mid(kPortPrefix.size())) != ExitOk)
            return false;
        image = s.Converter().device;
        return true;
    }
    const CResult read = ReadImageFile(source, image);
    if (!read)
        ctx.Fail(kDiffError, read);
    return read.Ok();
}

// Gives every offset as its own number, and an empty array when there are none. The text form
// prints the same lists through OffsetRuns.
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
    // Looked for before the words are counted, so a mistyped option is named instead of being
    // taken for an image.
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
    // The sources are loaded in order, and the second is not touched when the first fails. The
    // message has been printed by then.
    if (!LoadSource(ctx, args[0], a) || !LoadSource(ctx, args[1], b))
        return kDiffError;

    const SensorCatalog& sensors = ctx.sensors;
    QList<int> deviceBytes, otherBytes;
    ImageDiff::OtherDifferentBytes(a, b, deviceBytes, otherBytes);
    // This comparison alone decides the exit status. The lists of changes and bytes only explain
    // it.
    const bool equal = a == b;

    if (ctx.json) {
        const QJsonArray list = ImageReport::ChangeJson(a, b, sensors);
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
    // Parameter changes come first, then the byte offsets in two groups, each printed only if it
    // has entries.
    for (const QString& line : ImageReport::ChangeLines(a, b, sensors))
        ctx.out << line << Qt::endl;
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
