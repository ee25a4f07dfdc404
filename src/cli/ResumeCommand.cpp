// resume: finish a write that did not end, or put the earlier settings back.

#include "CliContext.h"
#include "CommandSession.h"
#include "Commands.h"

#include <QCoreApplication>

int RunResume(CliContext& ctx, const QStringList& args)
{
    QString port;
    bool restore = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size() && !args[i + 1].isEmpty())
            port = args[++i];
        else if (args[i] == QLatin1String("--restore"))
            restore = true;
        else
            return ctx.Fail(ExitUsage, QCoreApplication::translate("ResumeCommand",
                                                                   "resume: лишний аргумент: %1")
                                           .arg(args[i]));
    }
    if (port.isEmpty())
        return ctx.Fail(ExitUsage, QCoreApplication::translate(
                                       "ResumeCommand", "resume: не задан порт (--port P)"));
    CCommandSession s(ctx);
    if (const int read = s.Read(port); read != ExitOk)
        return read;
    const std::optional<CInterruptedWrite>& interrupted = s.Interrupted();
    if (!interrupted)
        return ctx.Refuse(ExitDevice,
                          QCoreApplication::translate(
                              "ResumeCommand", "У прибора %1 нет прерванной записи.")
                              .arg(s.Converter().Unit()));
    if (restore && !interrupted->Restorable())
        return ctx.Refuse(ExitUsage, QCoreApplication::translate(
                                         "ResumeCommand",
                                         "Прежние настройки прибора %1 неизвестны: вернуть их "
                                         "нельзя.")
                                         .arg(s.Converter().Unit()));
    // Through the same road as every write: identity, the converter's own
    // rules, the proof, the copies; the journal's new intent takes the
    // place of the one that did not end.
    const CParamDravo target =
        restore ? *interrupted->intent.earlier : interrupted->intent.intended;
    return s.WriteAndReport(target, true);
}
