// store check | sync | get: the store in use, seen from the command line.

#include "CliContext.h"
#include "Commands.h"

#include "model/ImageFile.h"
#include "model/ParamDravo.h"
#include "store/PgSync.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace {

int Check(CliContext& ctx)
{
    const CResultOf<int> checked = ctx.store->Check();
    // Only a database has a schema: a folder's check gives 0.
    const bool database = checked.Value() > 0;
    if (ctx.json)
        ctx.out << QJsonDocument(
                       QJsonObject{{QStringLiteral("store"), ctx.store->Where()},
                                   {QStringLiteral("answers"), checked.Ok()},
                                   {QStringLiteral("schemaVersion"),
                                    checked && database ? QJsonValue(checked.Value())
                                                        : QJsonValue(QJsonValue::Null)},
                                   {QStringLiteral("message"), OneLine(checked.Message())}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
    if (!checked)
        return ctx.Fail(ExitDevice, checked);
    if (!ctx.json)
        ctx.out << (database ? QCoreApplication::translate("StoreCommand",
                                                           "%1: отвечает, версия схемы %2")
                                   .arg(ctx.store->Where(), QString::number(checked.Value()))
                             : QCoreApplication::translate("StoreCommand",
                                                           "%1: папка доступна для записи")
                                   .arg(ctx.store->Where()))
                << Qt::endl;
    return ExitOk;
}

int Sync(CliContext& ctx)
{
    const std::optional<CPgSync> sync = CPgSync::Of(ctx.store);
    if (!sync)
        return ctx.Fail(ExitUsage, QCoreApplication::translate(
                                       "StoreCommand",
                                       "store sync: копии хранятся в папке %1, передавать нечего "
                                       "(база задаётся --store postgresql://...)")
                                       .arg(ctx.store->Where()));
    const CResultOf<CPgSync::Synced> synced = sync->Run();
    const CPgSync::Synced& n = synced.Value();
    if (ctx.json)
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("store"), sync->To()},
                                             {QStringLiteral("from"), sync->From()},
                                             {QStringLiteral("ok"), synced.Ok()},
                                             {QStringLiteral("copies"), n.copies},
                                             {QStringLiteral("records"), n.records},
                                             {QStringLiteral("intents"), n.intents},
                                             {QStringLiteral("unreadable"), n.unreadable}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
    if (!synced)
        return ctx.Fail(ExitDevice, synced);
    if (!ctx.json)
        ctx.out << QCoreApplication::translate(
                       "StoreCommand",
                       "Передано в %1 из %2: копий %3, записей о настройке %4, записей журнала "
                       "записей %5.")
                       .arg(sync->To(), sync->From(), QString::number(n.copies),
                            QString::number(n.records), QString::number(n.intents))
                << Qt::endl;
    if (n.unreadable > 0)
        ctx.reporter.Report(QString(),
                            QCoreApplication::translate(
                                "StoreCommand", "Не прочитаны и не переданы файлы копий: %1.")
                                .arg(n.unreadable),
                            CReporter::Kind::Warning);
    return ExitOk;
}

int Get(CliContext& ctx, const QStringList& args)
{
    QString unit, time, out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* value = a == QLatin1String("--unit")   ? &unit
                         : a == QLatin1String("--time") ? &time
                         : a == QLatin1String("--out")  ? &out
                                                        : nullptr;
        if (!value || i + 1 >= args.size())
            return ctx.Fail(ExitUsage, QCoreApplication::translate("StoreCommand",
                                                                   "store get: лишний аргумент: %1")
                                           .arg(a));
        *value = args[++i];
    }
    if (unit.isEmpty() || out.isEmpty())
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate(
                            "StoreCommand", "store get: нужны --unit FINGERPRINT и --out FILE"));
    QDateTime at;
    if (!time.isEmpty()) {
        at = QDateTime::fromString(time, Qt::ISODateWithMs);
        if (!at.isValid())
            return ctx.Fail(ExitUsage,
                            QCoreApplication::translate(
                                "StoreCommand", "store get: время не читается: %1 (ожидается как в "
                                                "history --json)")
                                .arg(time));
    }
    const CResultOf<QList<IStore::Copy>> copies = ctx.store->History(unit);
    copies.ShowTo(ctx.reporter);
    // The one of that time (the written one of a read and a write that share
    // a millisecond), or the newest that can be loaded: neither a damaged
    // row nor one dated past this clock (a station whose clock runs ahead)
    // stands in the way of the good copies before it.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const IStore::Copy* chosen = nullptr;
    int passedOver = 0;
    for (const IStore::Copy& c : copies.Value()) {
        if (at.isValid()) {
            if (c.time == at.toUTC())
                chosen = &c;
        } else if (c.image.size() == CParamDravo::Size && !IStore::InFuture(c.time, now)) {
            chosen = &c;
        }
    }
    if (!at.isValid() && chosen)
        for (const IStore::Copy& c : copies.Value())
            passedOver += c.time > chosen->time ? 1 : 0;
    if (passedOver > 0)
        ctx.reporter.Report(QString(),
                            QCoreApplication::translate(
                                "StoreCommand",
                                "store get: позднейшие копии прибора %1 (%2) повреждены или "
                                "датированы будущим временем; взята копия от %3")
                                .arg(unit)
                                .arg(passedOver)
                                .arg(chosen->time.toString(Qt::ISODateWithMs)),
                            CReporter::Kind::Warning);
    if (!chosen && !at.isValid() && !copies.Value().isEmpty())
        return ctx.Fail(
            ExitUsage,
            QCoreApplication::translate("StoreCommand",
                                        "store get: ни одну копию прибора %1 в %2 нельзя взять: %3")
                .arg(unit, ctx.store->Where(),
                     copies.Value().last().problem.isEmpty()
                         ? QCoreApplication::translate("StoreCommand", "дата в будущем")
                         : copies.Value().last().problem));
    if (!chosen)
        return ctx.Fail(ExitUsage,
                        (at.isValid()
                             ? QCoreApplication::translate(
                                   "StoreCommand", "store get: копии прибора %1 за %2 нет в %3")
                                   .arg(unit, time, ctx.store->Where())
                             : QCoreApplication::translate("StoreCommand",
                                                           "store get: копий прибора %1 нет в %2")
                                   .arg(unit, ctx.store->Where())));
    if (chosen->image.size() != CParamDravo::Size)
        return ctx.Fail(ExitUsage, chosen->problem);
    CParamDravo image;
    std::memcpy(image.data(), chosen->image.constData(), CParamDravo::Size);
    if (const CResult written = WriteImageFile(out, image); !written)
        return ctx.Fail(ExitUsage, written);
    return ExitOk;
}

} // namespace

// The word is checked first, then that a store is in use, then the arguments, so a mistyped word
// is reported as such even with --no-backup.
int RunStore(CliContext& ctx, const QStringList& args)
{
    // Empty when no word is given, so a bare "store" gets the same refusal as an unknown word.
    const QString what = args.value(0);
    if (what != QLatin1String("check") && what != QLatin1String("sync") &&
        what != QLatin1String("get"))
        return ctx.Fail(ExitUsage, QCoreApplication::translate(
                                       "StoreCommand", "store: ожидается check, sync или get"));
    // Check, Sync and Get use ctx.store without testing it; this is the test they depend on.
    if (!ctx.store)
        return ctx.Fail(ExitUsage, QCoreApplication::translate(
                                       "StoreCommand", "store: копии не ведутся (--no-backup)"));
    if (what == QLatin1String("get"))
        return Get(ctx, args.mid(1));
    // Only get takes arguments and it reads them itself, so this comes after it: "store check x"
    // is refused, naming x.
    if (args.size() > 1)
        return ctx.Fail(
            ExitUsage,
            QCoreApplication::translate("StoreCommand", "store: лишний аргумент: %1").arg(args[1]));
    return what == QLatin1String("check") ? Check(ctx) : Sync(ctx);
}
