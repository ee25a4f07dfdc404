// provision: one configuration into every converter on the bench at once.

#include "CliContext.h"
#include "Commands.h"
#include "ProvisionReport.h"
#include "ProvisionRun.h"

#include "model/ImageFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

int RunProvision(CliContext& ctx, const QStringList& args)
{
    ProvisionOptions options;
    QString golden;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--in") || a == QLatin1String("--report") ||
            a == QLatin1String("--records")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return ctx.Fail(ExitUsage,
                                QCoreApplication::translate("ProvisionCommand",
                                                            "provision: не задано значение %1")
                                    .arg(a));
            (a == QLatin1String("--in")       ? golden
             : a == QLatin1String("--report") ? options.report
                                              : options.records) = args[++i];
        } else if (a == QLatin1String("--jobs")) {
            bool number = false;
            const int jobs = args.value(i + 1).toInt(&number);
            if (!number || jobs < 1)
                return ctx.Fail(
                    ExitUsage,
                    QCoreApplication::translate(
                        "ProvisionCommand", "provision: --jobs ждёт число приборов не меньше 1: %1")
                        .arg(args.value(i + 1)));
            options.jobs = jobs;
            ++i;
        } else if (a == QLatin1String("--watch")) {
            options.watch = true;
        } else if (a == QLatin1String("--no-verify")) {
            options.verify = false;
        } else if (a.startsWith(QLatin1Char('-'))) {
            return ctx.Fail(ExitUsage, QCoreApplication::translate(
                                           "ProvisionCommand", "provision: неизвестный параметр %1")
                                           .arg(a));
        } else {
            return ctx.Fail(ExitUsage, QCoreApplication::translate("ProvisionCommand",
                                                                   "provision: лишний аргумент: %1")
                                           .arg(a));
        }
    }
    if (golden.isEmpty())
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate("ProvisionCommand",
                                                    "provision: не задан файл образа (--in FILE)"));
    // The file and the report are made sure of before any converter is touched.
    if (const CResult read = ReadWholeImageFile(golden, options.golden); !read)
        return ctx.Fail(ExitUsage, read);
    if (!options.report.isEmpty())
        if (const CResult report = ProvisionReport::CanAppend(options.report); !report)
            return ctx.Fail(ExitUsage, report);
    if (!options.records.isEmpty()) {
        // Made now, so that a folder that cannot be had stops the run before any write.
        const QFileInfo dir(options.records);
        if (!QDir().mkpath(options.records) || !dir.isDir() || !dir.isWritable())
            return ctx.Fail(ExitUsage, QCoreApplication::translate(
                                           "ProvisionCommand",
                                           "provision: в папку протоколов %1 нельзя записать")
                                           .arg(options.records));
    }

    CProvisionRun run(ctx, options);
    run.Start();
    if (!run.Finished())
        QCoreApplication::exec();
    return run.Status();
}
