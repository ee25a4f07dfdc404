// record: the configuration record of an image file or a converter, as a PDF.

#include "CliContext.h"
#include "Commands.h"
#include "CommandSession.h"

#include "model/ConverterIdentity.h"
#include "model/ImageFile.h"
#include "record/RecordPage.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A source that begins with this names a port and the rest of it is the port's name; anything else
// is taken as a file path. A file whose own name begins this way is still reached as ./port:name.
const QString kPortPrefix = QStringLiteral("port:");

} // namespace

int RunRecord(CliContext& ctx, const QStringList& args)
{
    QString out;
    QStringList sources;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--out")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return ctx.Fail(ExitUsage,
                                QCoreApplication::translate("RecordCommand",
                                                            "record: не задано значение --out"));
            out = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            return ctx.Fail(ExitUsage, QCoreApplication::translate(
                                           "RecordCommand", "record: неизвестный параметр %1")
                                           .arg(a));
        } else {
            sources << a;
        }
    }
    if (sources.size() != 1)
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate(
                            "RecordCommand", "record: нужен ровно один образ: файл или port:ПОРТ"));
    if (out.isEmpty())
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate(
                            "RecordCommand", "record: не задан файл протокола (--out X.pdf)"));

    // A record that cannot be written is said before the converter is read.
    if (const CResult writable = CheckFileWritable(out); !writable)
        return ctx.Fail(ExitUsage, writable);

    RecordContent content;
    const QString& source = sources.first();
    if (source.startsWith(kPortPrefix)) {
        // What the converter holds now: read, never written.
        CCommandSession s(ctx);
        if (const int read = s.Read(source.mid(kPortPrefix.size())); read != ExitOk)
            return read;
        const CReadConverter& c = s.Converter();
        content.image = c.device;
        content.origin = RecordContent::Origin::Converter;
        content.versionsKnown = true;
        content.deviceVersion = c.deviceVersion;
        content.loaderVersion = c.loaderVersion;
        content.port = c.port;
    } else {
        if (const CResult read = ReadImageFile(source, content.image); !read)
            return ctx.Fail(ExitUsage, read);
        content.origin = RecordContent::Origin::File;
        content.file = source;
    }
    content.sensors = ctx.sensors;
    content.StampHere();
    if (const CResult written = RecordPage::WritePdf(out, content); !written)
        return ctx.Fail(ExitUsage, written);

    if (ctx.json) {
        const QJsonObject o{
            {QStringLiteral("record"), out},
            {QStringLiteral("unit"), UnitFingerprint(content.image)},
            {QStringLiteral("sha256"), RecordText::ImageSha256(content.image)},
            {QStringLiteral("origin"), content.origin == RecordContent::Origin::Converter
                                           ? QStringLiteral("converter")
                                           : QStringLiteral("file")},
        };
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << Qt::endl;
    } else {
        // The name as typed may hold control characters: shown escaped.
        ctx.out << Printable(QCoreApplication::translate("RecordCommand", "Протокол записан: %1")
                                 .arg(out))
                << Qt::endl;
    }
    return ExitOk;
}
