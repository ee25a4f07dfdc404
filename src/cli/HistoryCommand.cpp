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

// A write of the journal as a line of the history, or a member of --json's
// list: origin "writing" while it is open, the blocks written once known.
// Its file holds no image: only `resume` puts its images into a converter.
void PrintIntent(CliContext& ctx, const CWriteIntent& i, const QString& file, QJsonArray& list)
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
    QString line = QStringLiteral("%1  %2  %3  %4  %5")
                       .arg(i.unit, LocalTime(i.time), StateText(i.state).leftJustified(9),
                            i.station, ImageReport::SensorText(ctx.sensors, index));
    if (blocksKnown && i.state != CWriteIntent::State::NothingWritten)
        line += QStringLiteral("  ") +
                QCoreApplication::translate("HistoryCommand", "записано блоков %1 из %2")
                    .arg(i.blocksWritten)
                    .arg(CParamDravo::BlockCount);
    if (!file.isEmpty())
        line += QStringLiteral("  ") + file;
    ctx.out << Printable(line) << Qt::endl;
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
                PrintIntent(ctx, i,
                            folder && folder->FileJournal().Holds(u, i.id)
                                ? folder->FileJournal().PathOf(u, i.id)
                                : QString(),
                            list);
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
                QString line = QStringLiteral("%1  %2  %3  %4  %5")
                                   .arg(u, LocalTime(e.time), OriginText(e.origin).leftJustified(9),
                                        e.station, sensor);
                if (seenAgain)
                    line += QStringLiteral("  ") +
                            QCoreApplication::translate("HistoryCommand", "снова прочитана %1")
                                .arg(e.seenLast.toLocalTime().toString(
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                if (!e.path.isEmpty())
                    line += QStringLiteral("  ") + e.path;
                ctx.out << Printable(line) << Qt::endl;
            }
        }
        printIntentsUntil(QDateTime());
    }
    if (ctx.json)
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("store"), ctx.store->Where()},
                                             {QStringLiteral("backupDir"), ctx.backupDir},
                                             {QStringLiteral("copies"), list}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
    return ExitOk;
}
