// history: the copies of images kept for each converter, and the writes
// the journal knows of that no copy shows.

#include "CliContext.h"
#include "Commands.h"
#include "ImageReport.h"

#include "model/ParamDravo.h"
#include "model/Store.h"
#include "model/WriteJournal.h"
#include "store/BackupStore.h"
#include "store/FallbackStore.h"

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

// An intent's state as the history's origin column words it.
QString StateText(CWriteIntent::State state)
{
    using State = CWriteIntent::State;
    switch (state) {
    case State::Open:
        return QCoreApplication::translate("HistoryCommand", "пишется");
    case State::Proved:
        return QCoreApplication::translate("HistoryCommand", "записана");
    case State::Unchecked:
        return QCoreApplication::translate("HistoryCommand", "записана без проверки");
    case State::NothingWritten:
        return QCoreApplication::translate("HistoryCommand", "не записана");
    case State::Failed:
        return QCoreApplication::translate("HistoryCommand", "прервана");
    case State::Superseded:
        return QCoreApplication::translate("HistoryCommand", "заменена");
    }
    return QString();
}

QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString LocalTime(const QDateTime& utc)
{
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One copy's or write's columns in the text list: unit, time, what it is,
// station, sensor, a note (read again, blocks written), file.
using Row = QStringList;

// The columns under each other whatever a station or a sensor is called;
// a person at a terminal gets a header line above them (a script reading
// the lines gets the copies alone).
void PrintRows(CliContext& ctx, const QList<Row>& rows)
{
    const Row header{QCoreApplication::translate("HistoryCommand", "Прибор"),
                     QCoreApplication::translate("HistoryCommand", "Время"),
                     QCoreApplication::translate("HistoryCommand", "Событие"),
                     QCoreApplication::translate("HistoryCommand", "Станция"),
                     QCoreApplication::translate("HistoryCommand", "Датчик"),
                     QCoreApplication::translate("HistoryCommand", "Примечание"),
                     QCoreApplication::translate("HistoryCommand", "Файл")};
    QList<Row> all;
    if (ctx.outIsTerminal && !rows.isEmpty())
        all.append(header);
    // Text from outside (a station's name, a path) escaped before it is measured.
    for (const Row& r : rows) {
        Row printable;
        for (const QString& cell : r)
            printable << Printable(cell);
        all.append(printable);
    }
    QList<qsizetype> widths(header.size(), 0);
    for (const Row& r : std::as_const(all))
        for (qsizetype c = 0; c < r.size(); ++c)
            widths[c] = qMax(widths[c], r[c].size());
    for (const Row& r : std::as_const(all)) {
        QString line;
        for (qsizetype c = 0; c < r.size(); ++c) {
            // Empty columns at the end leave no gap behind them.
            bool rest = false;
            for (qsizetype k = c; k < r.size(); ++k)
                rest = rest || !r[k].isEmpty();
            if (!rest)
                break;
            if (c > 0)
                line += QStringLiteral("  ");
            line += c + 1 < r.size() ? r[c].leftJustified(widths[c]) : r[c];
        }
        ctx.out << line << Qt::endl;
    }
}

// A write of the journal as a row of the history, or a member of --json's
// list: origin "writing" while it is open, the blocks written once known.
// Its file holds no image: only `resume` puts its images into a converter.
void AddIntent(CliContext& ctx, const CWriteIntent& i, const QString& file, QJsonArray& list,
               QList<Row>& rows)
{
    const QByteArray intended(reinterpret_cast<const char*>(i.intended.data()), CParamDravo::Size);
    const int index = FindSensor(ctx.sensors, i.intended);
    const bool blocksKnown = i.blocksWritten >= 0;
    if (ctx.json) {
        list.append(QJsonObject{
            {QStringLiteral("unit"), i.unit},
            {QStringLiteral("time"), i.time.toString(Qt::ISODateWithMs)},
            {QStringLiteral("origin"), CWriteIntent::StateKey(i.state)},
            {QStringLiteral("seenLast"), QJsonValue::Null},
            {QStringLiteral("station"), i.station},
            {QStringLiteral("user"), i.user},
            {QStringLiteral("readable"), true},
            {QStringLiteral("SensorIndex"), index},
            {QStringLiteral("Sensor"),
             index >= 0 ? QJsonValue(ctx.sensors[index].Name) : QJsonValue::Null},
            {QStringLiteral("sha256"), Sha256(intended)},
            {QStringLiteral("file"), file.isEmpty() ? QJsonValue::Null : QJsonValue(file)},
            {QStringLiteral("intent"), i.id},
            {QStringLiteral("blocksWritten"),
             blocksKnown ? QJsonValue(i.blocksWritten) : QJsonValue::Null},
            {QStringLiteral("ended"), i.ended.isValid()
                                          ? QJsonValue(i.ended.toString(Qt::ISODateWithMs))
                                          : QJsonValue::Null},
            {QStringLiteral("restorable"), i.earlier.has_value()}});
        return;
    }
    rows.append({i.unit, LocalTime(i.time), StateText(i.state), i.station,
                 ImageReport::SensorText(ctx.sensors, index),
                 blocksKnown && i.state != CWriteIntent::State::NothingWritten
                     ? QCoreApplication::translate("HistoryCommand", "записано блоков %1 из %2")
                           .arg(i.blocksWritten)
                           .arg(CParamDravo::BlockCount)
                     : QString(),
                 file});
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
        // A proved write is the written copy already; every other write the
        // journal knows of is told beside the copies, in time order.
        QList<CWriteIntent> intents;
        if (const IWriteJournal* journal = ctx.store->Journal()) {
            const CResultOf<QList<CWriteIntent>> listed = journal->List(u);
            warnOnce(listed);
            for (const CWriteIntent& i : listed.Value())
                if (i.state != CWriteIntent::State::Proved)
                    intents << i;
        }
        // This station's folder, where a journal file may be.
        const auto* fallback = dynamic_cast<const CFallbackStore*>(ctx.store.get());
        const auto* folder =
            fallback ? &fallback->Local() : dynamic_cast<const CBackupStore*>(ctx.store.get());
        const auto printIntentsUntil = [&](const QDateTime& time) {
            while (!intents.isEmpty() && (!time.isValid() || intents.first().time <= time)) {
                const CWriteIntent i = intents.takeFirst();
                AddIntent(ctx, i,
                          folder && folder->FileJournal().Holds(u, i.id)
                              ? folder->FileJournal().PathOf(u, i.id)
                              : QString(),
                          list, rows);
            }
        };
        for (const IStore::Copy& e : copies.Value()) {
            printIntentsUntil(e.time);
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
                     read ? QJsonValue(Sha256(e.image)) : QJsonValue::Null},
                    {QStringLiteral("file"),
                     e.path.isEmpty() ? QJsonValue::Null : QJsonValue(e.path)}});
            } else {
                // A database's copy has no file: `store get` writes one.
                rows.append(
                    {u, LocalTime(e.time), OriginText(e.origin), e.station, sensor,
                     seenAgain ? QCoreApplication::translate("HistoryCommand", "снова прочитана %1")
                                     .arg(LocalTime(e.seenLast))
                               : QString(),
                     e.path});
            }
        }
        printIntentsUntil(QDateTime());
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
