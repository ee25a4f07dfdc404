#include "Store.h"

#include "Account.h"
#include "ParamDravo.h"
#include "WriteJournal.h"

#include <QCryptographicHash>
#include <QSysInfo>

QString IStore::StationName()
{
    // Set per process, so that two stations can be run on one machine.
    const QString name = qEnvironmentVariable("DRAVO_STATION").trimmed();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

QString IStore::UserName()
{
    // Asked once: it does not change while the program runs.
    static const QString name = AccountName();
    return name;
}

IStore::Listed IStore::ListedOf(const Copy& copy)
{
    Listed l;
    l.unit = copy.unit;
    l.time = copy.time;
    l.origin = copy.origin;
    l.seenLast = copy.seenLast;
    l.station = copy.station;
    l.user = copy.user;
    l.problem = copy.problem;
    l.path = copy.path;
    l.readable = copy.image.size() == CParamDravo::Size;
    if (l.readable) {
        l.sha256 = QString::fromLatin1(
            QCryptographicHash::hash(copy.image, QCryptographicHash::Sha256).toHex());
        l.sensorClass = quint8(copy.image[CParamDravo::OffSensorClass]);
        l.sensorType = quint8(copy.image[CParamDravo::OffSensorType]);
    }
    return l;
}

CResultOf<bool> IStore::ListHistory(const QString& unit, const Lister& to) const
{
    // The first failure to ask is the listing's; the others say the same.
    CResult failed;
    const auto note = [&](const CResult& r) {
        if (!r && failed)
            failed = r;
    };
    const CResultOf<QStringList> units = StoredUnits();
    note(units);
    if (!unit.isEmpty() && !units.Value().contains(unit))
        return {false, failed};
    for (const QString& u : unit.isEmpty() ? units.Value() : QStringList{unit}) {
        const CResultOf<QList<Copy>> copies = History(u);
        note(copies);
        QList<CWriteIntent> intents;
        if (const IWriteJournal* journal = Journal()) {
            const CResultOf<QList<CWriteIntent>> listed = journal->List(u);
            if (!listed && to.warning)
                to.warning(listed);
            intents = listed.Value();
        }
        qsizetype next = 0;
        const auto writesUntil = [&](const QDateTime& time) {
            for (; next < intents.size() && (!time.isValid() || intents[next].time <= time); ++next)
                to.write(intents[next], QString());
        };
        for (const Copy& c : copies.Value()) {
            writesUntil(c.time);
            to.copy(ListedOf(c));
        }
        writesUntil(QDateTime());
    }
    return {true, failed};
}
