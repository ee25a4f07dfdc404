// history: the copies of images kept for each converter.

#include "CliContext.h"
#include "Commands.h"
#include "ImageReport.h"

#include "model/ParamDravo.h"
#include "model/Store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace {

QString OriginText(IStore::Origin origin)
{
    return origin == IStore::Origin::Written
               ? QCoreApplication::translate("HistoryCommand", "записана")
               : QCoreApplication::translate("HistoryCommand", "прочитана");
}

// One copy's columns in the text list.
using Row = QStringList;

// The columns under each other whatever a station or a sensor is called;
// a person at a terminal gets a header line above them.
void PrintRows(CliContext& ctx, const QList<Row>& rows)
{
    const Row header{QCoreApplication::translate("HistoryCommand", "Прибор"),
                     QCoreApplication::translate("HistoryCommand", "Время"),
                     QCoreApplication::translate("HistoryCommand", "Событие"),
                     QCoreApplication::translate("HistoryCommand", "Станция"),
                     QCoreApplication::translate("HistoryCommand", "Датчик"),
                     QCoreApplication::translate("HistoryCommand", "Снова прочитана"),
                     QCoreApplication::translate("HistoryCommand", "Файл")};
    QList<Row> all = rows;
    if (ctx.outIsTerminal && !rows.isEmpty())
        all.prepend(header);
    QList<qsizetype> widths(header.size(), 0);
    for (const Row& r : std::as_const(all))
        for (qsizetype c = 0; c < r.size(); ++c)
            widths[c] = qMax(widths[c], r[c].size());
    for (const Row& r : std::as_const(all)) {
        QString line;
        for (qsizetype c = 0; c < r.size(); ++c) {
            // An empty column at the end leaves no gap behind it.
            bool rest = false;
            for (qsizetype k = c; k < r.size(); ++k)
                rest = rest || !r[k].isEmpty();
            if (!rest)
                break;
            if (c > 0)
                line += QStringLiteral("  ");
            line += c + 1 < r.size() ? r[c].leftJustified(widths[c]) : r[c];
        }
        ctx.out << line.trimmed() << Qt::endl;
    }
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
    if (!ctx.store)
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate("HistoryCommand",
                                                    "history: копии не ведутся (--no-backup)"));
    // A database that does not answer: the copies of this station, with one
    // warning that says so.
    bool warned = false;
    const auto warnOnce = [&](const CResult& result) {
        if (!result && !warned) {
            result.ShowTo(ctx.reporter);
            warned = true;
        }
    };
    const CResultOf<QStringList> units = ctx.store->StoredUnits();
    warnOnce(units);
    // Only a unit the store has: for a folder, the name becomes part of a path.
    if (!unit.isEmpty() && !units.Value().contains(unit))
        return ctx.Fail(ExitUsage, QCoreApplication::translate("HistoryCommand",
                                                               "history: копий прибора %1 нет в %2")
                                       .arg(unit, ctx.store->Where()));

    QJsonArray list;
    QList<Row> rows;
    for (const QString& u : unit.isEmpty() ? units.Value() : QStringList{unit}) {
        const CResultOf<QList<IStore::Copy>> copies = ctx.store->History(u);
        warnOnce(copies);
        for (const IStore::Copy& e : copies.Value()) {
            CParamDravo image;
            const bool read = e.image.size() == CParamDravo::Size;
            if (read)
                std::memcpy(image.data(), e.image.constData(), CParamDravo::Size);
            const int index = read ? FindSensor(ctx.sensors, image) : -1;
            // Only a time of its own: a copy is seen when it is taken.
            const bool seenAgain = e.seenLast.isValid() && e.seenLast != e.time;
            const QString sensor =
                read ? ImageReport::SensorText(ctx.sensors, index)
                     : QCoreApplication::translate("HistoryCommand", "файл не читается");
            if (ctx.json) {
                list.append(QJsonObject{
                    {QStringLiteral("unit"), u},
                    {QStringLiteral("time"), e.time.toString(Qt::ISODateWithMs)},
                    {QStringLiteral("origin"), e.origin == IStore::Origin::Written
                                                   ? QStringLiteral("written")
                                                   : QStringLiteral("read")},
                    {QStringLiteral("seenLast"),
                     seenAgain ? QJsonValue(e.seenLast.toString(Qt::ISODateWithMs))
                               : QJsonValue::Null},
                    {QStringLiteral("station"), e.station},
                    {QStringLiteral("user"), e.user},
                    {QStringLiteral("readable"), read},
                    {QStringLiteral("SensorIndex"), index},
                    {QStringLiteral("Sensor"),
                     index >= 0 ? QJsonValue(ctx.sensors[index].Name) : QJsonValue::Null},
                    {QStringLiteral("sha256"),
                     read ? QJsonValue(QString::fromLatin1(
                                QCryptographicHash::hash(e.image, QCryptographicHash::Sha256)
                                    .toHex()))
                          : QJsonValue::Null},
                    {QStringLiteral("file"),
                     e.path.isEmpty() ? QJsonValue::Null : QJsonValue(e.path)}});
            } else {
                // A database's copy has no file: `store get` writes one.
                rows.append(
                    {u, e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                     OriginText(e.origin), Printable(e.station), Printable(sensor),
                     seenAgain ? QCoreApplication::translate("HistoryCommand", "снова прочитана %1")
                                     .arg(e.seenLast.toLocalTime().toString(
                                         QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                               : QString(),
                     Printable(e.path)});
            }
        }
    }
    if (!ctx.json)
        PrintRows(ctx, rows);
    if (ctx.json)
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("store"), ctx.store->Where()},
                                             {QStringLiteral("backupDir"), ctx.backupDir},
                                             {QStringLiteral("copies"), list}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
    return ExitOk;
}
