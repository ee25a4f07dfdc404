// history: the copies of images kept for each converter, and the writes
// the journal knows of that no copy shows.

#include "CliContext.h"
#include "Commands.h"
#include "HistoryPrinter.h"

#include "model/Store.h"

#include <QCoreApplication>

int RunHistory(CliContext& ctx, const QStringList& args)
{
    QString unit;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--unit") && i + 1 < args.size() && !args[i + 1].isEmpty())
            unit = args[++i];
        else
            return ctx.Fail(ExitUsage, QCoreApplication::translate("HistoryCommand",
                                                                   "history: лишний аргумент: %1")
                                           .arg(args[i]));
    }
    if (!ctx.store)
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate("HistoryCommand",
                                                    "history: копии не ведутся (--no-backup)"));
    // The store hands each row on as it comes; a database that does not
    // answer gives the copies of this station, with one warning that says so.
    CHistoryPrinter printer(ctx);
    const CResultOf<bool> listed = ctx.store->ListHistory(unit, printer.Lister());
    listed.ShowTo(ctx.reporter);
    // Only a unit the store has: looked up by its name, never by a list of all.
    if (!unit.isEmpty() && !listed.Value())
        return ctx.Fail(ExitUsage, QCoreApplication::translate("HistoryCommand",
                                                               "history: копий прибора %1 нет в %2")
                                       .arg(unit, ctx.store->Where()));
    printer.Finish();
    return ExitOk;
}
