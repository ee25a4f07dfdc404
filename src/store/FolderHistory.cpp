#include "FolderHistory.h"

#include "BackupStore.h"
#include "FolderListing.h"

#include "model/ParamDravo.h"

#include <QCoreApplication>
#include <QCryptographicHash>

CFolderHistory::CFolderHistory(const CBackupStore& store)
    : m_Store(store), m_Station(IStore::StationName()), m_User(IStore::UserName())
{
}

CResultOf<bool> CFolderHistory::List(const QString& unit, const IStore::Lister& to) const
{
    if (!unit.isEmpty()) {
        if (!m_Store.HasUnit(unit))
            return false;
        ListUnit(unit, to);
        return true;
    }
    for (const QString& u : m_Store.Units())
        ListUnit(u, to);
    return true;
}

IStore::Listed CFolderHistory::ListedOf(const QString& unit, const QString& path) const
{
    IStore::Listed c;
    c.unit = unit;
    c.station = m_Station;
    c.user = m_User;
    c.path = path;
    const CResultOf<FolderListing::Bytes> read = FolderListing::ReadFile(path, CParamDravo::Size);
    if (!read) {
        c.problem =
            QCoreApplication::translate("ImageFile", "Невозможно открыть файл образа %1: %2")
                .arg(path, read.Message());
        return c;
    }
    const FolderListing::Bytes& file = read.Value();
    if (!file.whole || file.bytes.size() != CParamDravo::Size) {
        c.problem = QCoreApplication::translate(
                        "ImageFile", "Файл %1 не является образом параметров: %2 байт вместо %3")
                        .arg(path, QString::number(file.size), QString::number(CParamDravo::Size));
        return c;
    }
    c.readable = true;
    c.sha256 = QString::fromLatin1(
        QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256).toHex());
    c.sensorClass = quint8(file.bytes[CParamDravo::OffSensorClass]);
    c.sensorType = quint8(file.bytes[CParamDravo::OffSensorType]);
    return c;
}

void CFolderHistory::ListUnit(const QString& unit, const IStore::Lister& to) const
{
    // One reading of the folder serves the copies, their seen times and the
    // journal's files.
    const QStringList files = FolderListing::Read(m_Store.UnitDir(unit)).files;
    const CFileJournal& journal = m_Store.FileJournal();
    const CResultOf<QList<CWriteIntent>> intents = journal.ListFiles(unit, files);
    if (!intents && to.warning)
        to.warning(intents);
    qsizetype next = 0;
    const auto writesUntil = [&](const QDateTime& time) {
        for (; next < intents.Value().size() &&
               (!time.isValid() || intents.Value()[next].time <= time);
             ++next) {
            const CWriteIntent& i = intents.Value()[next];
            to.write(i, journal.PathOf(unit, i.id));
        }
    };
    for (const CBackupStore::Entry& e : m_Store.Entries(unit, files)) {
        writesUntil(e.time);
        IStore::Listed c = ListedOf(unit, e.path);
        c.time = e.time;
        c.origin = e.origin;
        c.seenLast = e.seenLast;
        to.copy(c);
    }
    writesUntil(QDateTime());
}
