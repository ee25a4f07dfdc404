// history: the copies of images kept for each converter.

#include "CliContext.h"
#include "Commands.h"
#include "ImageReport.h"

#include "model/BackupStore.h"
#include "model/ImageFile.h"
#include "model/ParamDravo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString OriginText(CBackupStore::Origin origin)
{
    return origin == CBackupStore::Origin::Written
               ? QCoreApplication::translate("HistoryCommand", "записана")
               : QCoreApplication::translate("HistoryCommand", "прочитана");
}

} // namespace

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
    if (!ctx.backups.Enabled())
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate("HistoryCommand",
                                                    "history: копии не ведутся (--no-backup)"));
    const QStringList units = ctx.backups.Units();
    // Only a unit the store has: the name becomes part of a path.
    if (!unit.isEmpty() && !units.contains(unit))
        return ctx.Fail(ExitUsage, QCoreApplication::translate("HistoryCommand",
                                                               "history: копий прибора %1 нет в %2")
                                       .arg(unit, ctx.backups.Root()));

    QJsonArray list;
    for (const QString& u : unit.isEmpty() ? units : QStringList{unit}) {
        for (const CBackupStore::Entry& e : ctx.backups.List(u)) {
            CParamDravo image;
            const bool read = ReadWholeImageFile(e.path, image).Ok();
            const int index = read ? FindSensor(ctx.sensors, image) : -1;
            const QString sensor =
                read ? ImageReport::SensorText(ctx.sensors, index)
                     : QCoreApplication::translate("HistoryCommand", "файл не читается");
            if (ctx.json) {
                list.append(QJsonObject{
                    {QStringLiteral("unit"), u},
                    {QStringLiteral("time"), e.time.toString(Qt::ISODateWithMs)},
                    {QStringLiteral("origin"), e.origin == CBackupStore::Origin::Written
                                                   ? QStringLiteral("written")
                                                   : QStringLiteral("read")},
                    {QStringLiteral("readable"), read},
                    {QStringLiteral("SensorIndex"), index},
                    {QStringLiteral("Sensor"),
                     index >= 0 ? QJsonValue(ctx.sensors[index].Name) : QJsonValue::Null},
                    {QStringLiteral("file"), e.path}});
            } else {
                ctx.out << Printable(QStringLiteral("%1  %2  %3  %4  %5")
                                         .arg(u,
                                              e.time.toLocalTime().toString(
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                              OriginText(e.origin).leftJustified(9), sensor,
                                              e.path))
                        << Qt::endl;
            }
        }
    }
    if (ctx.json)
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("backupDir"), ctx.backups.Root()},
                                             {QStringLiteral("copies"), list}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
    return ExitOk;
}
