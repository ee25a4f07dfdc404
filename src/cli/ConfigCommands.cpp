// Commands that read or change a converter's configuration.

#include "CheckText.h"
#include "CliContext.h"
#include "CommandOutput.h"
#include "CommandSession.h"
#include "Commands.h"
#include "ImageReport.h"
#include "SetAssignments.h"

#include "link/DeviceMessages.h"
#include "model/ImageFile.h"
#include "model/NumberText.h"
#include "model/ParamRules.h"
#include "model/TemplateImage.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// The options of one command: --port, --in, --out, --file take a value,
// --no-verify is a flag, anything else not starting with "--" is positional.
struct CommandArgs
{
    // Empty means not given; ParseArgs refuses an empty value, so the two cannot be confused.
    QString port;
    QString in;
    QString out;
    QString file;
    bool noVerify = false;
    // Arguments in the order typed: the NAME=VALUE items of set, the catalog index of sensor. read
    // and write accept none.
    QStringList positional;
};

// Sorts a command's arguments into `parsed` and applies the rules shared by the four commands
// here. On false the message is printed and `status` is set; on true `status` is left alone. An
// option given twice keeps its last value.
bool ParseArgs(CliContext& ctx, const char* command, const QStringList& args,
               const QStringList& allowed, CommandArgs& parsed, int& status)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool takesValue = a == QLatin1String("--port") || a == QLatin1String("--in") ||
                                a == QLatin1String("--out") || a == QLatin1String("--file");
        // Only options in `allowed` get past this point, so the branches below need not ask which
        // command is running. A word with a single dash is not caught and becomes positional.
        if (a.startsWith(QLatin1String("--")) && !allowed.contains(a)) {
            status = ctx.Fail(ExitUsage, QCoreApplication::translate("ConfigCommands",
                                                                     "%1: неизвестный параметр %2")
                                             .arg(QLatin1String(command), a));
            return false;
        }
        if (takesValue) {
            // Covers both "--port" as the last word and "--port ''": an empty value would later
            // look like an option that was not given.
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                status = ctx.Fail(ExitUsage, QCoreApplication::translate(
                                                 "ConfigCommands", "%1: не задано значение %2")
                                                 .arg(QLatin1String(command), a));
                return false;
            }
            // `a` was bound before the index moves, so it still names the option while `v` is its
            // value.
            const QString v = args[++i];
            if (a == QLatin1String("--port"))
                parsed.port = v;
            else if (a == QLatin1String("--in"))
                parsed.in = v;
            else if (a == QLatin1String("--file"))
                parsed.file = v;
            else
                parsed.out = v;
        } else if (a == QLatin1String("--no-verify")) {
            parsed.noVerify = true;
        } else {
            parsed.positional << a;
        }
    }
    // A file edit involves no converter, so a port or a request to skip reading back contradicts
    // it. For commands that do not allow --file the field is empty and this test passes.
    if (!parsed.file.isEmpty() && (!parsed.port.isEmpty() || parsed.noVerify)) {
        status = ctx.Fail(ExitUsage,
                          QCoreApplication::translate(
                              "ConfigCommands", "%1: --file не сочетается с --port и --no-verify")
                              .arg(QLatin1String(command)));
        return false;
    }
    // Commands that also take --file need one of the two; read and write always need the port.
    if (allowed.contains(QLatin1String("--port")) && parsed.port.isEmpty() &&
        parsed.file.isEmpty()) {
        status = ctx.Fail(
            ExitUsage, QCoreApplication::translate("ConfigCommands", "%1: не задан порт (--port P)")
                           .arg(QLatin1String(command)));
        return false;
    }
    return true;
}

// Checks an image file's new content as a write into a converter holding
// the file would be checked (with the file's own permitted DAC modes, its
// present mode left to it). A band that is too small is a warning: it
// becomes 0 and the change goes on.
bool CheckFileImage(CliContext& ctx, CParamDravo& image, const CParamDravo& before, int& status)
{
    const ParamRules::ParamCheckResult r =
        ParamRules::CheckForConverter(image, before, ctx.sensors);
    if (!r.Passed()) {
        status = ctx.Refuse(ExitCheck, CheckText::ForCommand(r, image));
        return false;
    }
    if (r.ClearBand()) {
        ctx.err << OneLine(r.text) << Qt::endl;
        image.SetPeakFilterBand(0.0f);
    }
    return true;
}

// Offline editing: the file's image changed by `change` (which may refuse
// with its status), checked as a write to a converter holding the file would
// be (so with the file's own permitted DAC modes), then written back whole.
// The file stays as it was on any failure.
template <class Change> int EditImageFile(CliContext& ctx, const QString& path, Change change)
{
    CParamDravo image;
    if (const CResult read = ReadWholeImageFile(path, image); !read)
        return ctx.Fail(ExitUsage, read);
    const CParamDravo before = image;
    int status = ExitOk;
    if (!change(image, status) || !CheckFileImage(ctx, image, before, status))
        return status;
    if (const CResult written = WriteImageFile(path, image); !written)
        return ctx.Fail(ExitUsage, written);
    if (ctx.json) {
        QJsonObject o = ImageReport::ToJson(image, ctx.sensors);
        o.insert(QStringLiteral("file"), path);
        o.insert(QStringLiteral("changes"), ImageReport::ChangeJson(before, image, ctx.sensors));
        CommandOutput::PrintJson(ctx, o);
    } else {
        CommandOutput::PrintChanges(ctx, before, image);
        // The name as typed may hold control characters: shown escaped.
        ctx.out << Printable(
                       QCoreApplication::translate("ConfigCommands", "Файл %1 изменён.").arg(path))
                << Qt::endl;
    }
    return ExitOk;
}

} // namespace

int RunRead(CliContext& ctx, const QStringList& args)
{
    CommandArgs a;
    int status = ExitOk;
    if (!ParseArgs(ctx, "read", args, {QStringLiteral("--port"), QStringLiteral("--out")}, a,
                   status))
        return status;
    if (!a.positional.isEmpty())
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate("ConfigCommands", "read: лишний аргумент: %1")
                            .arg(a.positional.first()));
    // A file that cannot be written is said before the converter is read.
    if (!a.out.isEmpty())
        if (const CResult writable = CheckFileWritable(a.out); !writable)
            return ctx.Fail(ExitUsage, writable);
    CCommandSession s(ctx);
    if (const int read = s.Read(a.port); read != ExitOk)
        return read;
    const CReadConverter& c = s.Converter();
    if (!a.out.isEmpty())
        if (const CResult written = WriteImageFile(a.out, c.device); !written)
            return ctx.Fail(ExitUsage, written);
    if (ctx.json) {
        CommandOutput::PrintJson(ctx, CommandOutput::ConverterJson(ctx, c, c.device, s.Interrupted()));
    } else {
        ctx.out << QStringLiteral("DeviceVersion:  %1\nLoaderVersion:  %2\n")
                       .arg(c.deviceVersion)
                       .arg(c.loaderVersion)
                << Printable(ImageReport::ToText(c.device, ctx.sensors));
        ctx.out.flush();
    }
    return ExitOk;
}

int RunWrite(CliContext& ctx, const QStringList& args)
{
    CommandArgs a;
    int status = ExitOk;
    if (!ParseArgs(
            ctx, "write", args,
            {QStringLiteral("--port"), QStringLiteral("--in"), QStringLiteral("--no-verify")}, a,
            status))
        return status;
    if (!a.positional.isEmpty())
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate("ConfigCommands", "write: лишний аргумент: %1")
                            .arg(a.positional.first()));
    if (a.in.isEmpty())
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate("ConfigCommands",
                                                    "write: не задан файл образа (--in FILE)"));
    // The file is read before the converter is touched; only a whole image
    // is one: a longer file is something else.
    CParamDravo fromFile;
    if (const CResult read = ReadWholeImageFile(a.in, fromFile); !read)
        return ctx.Fail(ExitUsage, read);
    CCommandSession s(ctx);
    if (const int read = s.Read(a.port); read != ExitOk)
        return read;
    return s.WriteAndReport(fromFile, !a.noVerify);
}

int RunSet(CliContext& ctx, const QStringList& args)
{
    CommandArgs a;
    int status = ExitOk;
    if (!ParseArgs(
            ctx, "set", args,
            {QStringLiteral("--port"), QStringLiteral("--file"), QStringLiteral("--no-verify")}, a,
            status))
        return status;
    QList<SetAssignments::Assignment> items;
    if (const CResultOf<int> parsed = SetAssignments::Parse(a.positional, items); !parsed)
        return ctx.Refuse(parsed.Value(), parsed.Message());
    // A value this converter does not take is refused (status 3) before the
    // write; of two, the one whose check the page runs first.
    const auto apply = [&](CParamDravo& work, const CParamDravo& held, int& st) {
        ParamRules::ParamCheck failed = ParamRules::ParamCheck::Ok;
        const CResult applied = SetAssignments::Apply(items, work, &failed);
        if (applied)
            return true;
        const ParamRules::ParamCheckResult earlier =
            ParamRules::CheckForConverter(work, held, ctx.sensors);
        if (failed == ParamRules::ParamCheck::DacCalibration && !earlier.Passed() &&
            earlier.check < failed)
            st = ctx.Refuse(ExitCheck, CheckText::ForCommand(earlier, work));
        else
            st = ctx.Refuse(ExitCheck, applied.Message());
        return false;
    };
    if (!a.file.isEmpty())
        return EditImageFile(ctx, a.file, [&](CParamDravo& work, int& st) {
            const CParamDravo held = work;
            return apply(work, held, st);
        });
    CCommandSession s(ctx);
    if (const int read = s.Read(a.port); read != ExitOk)
        return read;
    CParamDravo work = s.Converter().device;
    if (!apply(work, s.Converter().device, status))
        return status;
    return s.WriteChanges(work, !a.noVerify);
}

int RunSensor(CliContext& ctx, const QStringList& args)
{
    CommandArgs a;
    int status = ExitOk;
    if (!ParseArgs(
            ctx, "sensor", args,
            {QStringLiteral("--port"), QStringLiteral("--file"), QStringLiteral("--no-verify")}, a,
            status))
        return status;
    if (a.positional.size() != 1)
        return ctx.Refuse(ExitUsage,
                          QCoreApplication::translate("ConfigCommands",
                                                      "sensor: нужен один номер датчика (0..%1)")
                              .arg(ctx.sensors.size() - 1));
    double v = -1;
    if (!NumberText::ParseStrictDouble(a.positional.first(), v) || v != std::floor(v) || v < 0 ||
        v >= ctx.sensors.size())
        return ctx.Refuse(ExitUsage,
                          QCoreApplication::translate("ConfigCommands",
                                                      "sensor: нет датчика с номером %1 (0..%2)")
                              .arg(a.positional.first(), QString::number(ctx.sensors.size() - 1)));
    const int index = int(v);
    // A template that cannot give a whole image would leave the sensor as it
    // was while the command reported success: the shared loader tries it
    // before anything is connected, and its refusal is the message.
    CParamDravo scratch;
    if (const CResult tried =
            LoadSensorTemplate(index, ctx.sensors, ctx.dataDir, {scratch, scratch}, nullptr);
        !tried) {
        // Where it was looked for and what to do: the message alone names the file.
        const QString advice = TemplateFailureAdvice(tried, index, ctx.sensors, ctx.dataDir);
        return ctx.Refuse(ExitUsage, advice.isEmpty()
                                         ? tried.Message()
                                         : tried.Message() + QLatin1Char(' ') + advice);
    }
    if (!a.file.isEmpty())
        return EditImageFile(ctx, a.file, [&](CParamDravo& work, int& st) {
            // The file's own bytes stay, as a converter's would.
            const CParamDravo own = work;
            const CResult loaded =
                LoadSensorTemplate(index, ctx.sensors, ctx.dataDir, {work, own}, nullptr);
            if (loaded)
                return true;
            st = ctx.Fail(ExitUsage, loaded);
            return false;
        });
    CCommandSession s(ctx);
    if (const int read = s.Read(a.port); read != ExitOk)
        return read;
    CParamDravo work = s.Converter().device;
    if (const CResult loaded = LoadSensorTemplate(index, ctx.sensors, ctx.dataDir,
                                                  {work, s.Converter().device}, nullptr);
        !loaded)
        return ctx.Fail(ExitUsage, loaded);
    return s.WriteChanges(work, !a.noVerify);
}
