#include "BackupStore.h"

#include "FolderHistory.h"
#include "FolderListing.h"
#include "FolderLock.h"
#include "StoreFiles.h"

#include "model/ImageFile.h"
#include "model/ParamDravo.h"
#include "model/RegularFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'");
const QString kRead = QStringLiteral("read");
const QString kWritten = QStringLiteral("written");
const QString kSuffix = QStringLiteral(".img");
const QString kSeenFile = QStringLiteral("seen.json");
// Far more than a unit's record could grow to: anything larger is no record.
constexpr qint64 kSeenMaxBytes = 4 << 20;

// The seen times by copy's file name. A record that cannot be read is none:
// the copies are listed all the same.
QHash<QString, QDateTime> ReadSeen(const QString& path)
{
    QHash<QString, QDateTime> seen;
    QFile f;
    if (!OpenRegularFile(f, path))
        return seen;
    const QJsonObject o = QJsonDocument::fromJson(f.read(kSeenMaxBytes)).object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QDateTime t = QDateTime::fromString(it.value().toString(), Qt::ISODateWithMs);
        if (t.isValid())
            seen.insert(it.key(), t.toUTC());
    }
    return seen;
}

// The record whole or not at all, so that a reader never finds half of it
// and a crash leaves the last one.
CResult WriteSeen(const QString& dir, const QString& path, const QHash<QString, QDateTime>& seen)
{
    QJsonObject o;
    for (auto it = seen.begin(); it != seen.end(); ++it)
        o.insert(it.key(), it.value().toUTC().toString(Qt::ISODateWithMs));
    return StoreFiles::Replace(dir, path, QJsonDocument(o).toJson(QJsonDocument::Indented));
}

} // namespace

CBackupStore::CBackupStore(const QString& root, int boundMs)
    : m_Root(root), m_BoundMs(boundMs), m_Journal(root)
{
}

QString CBackupStore::DefaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/dravo-configurator/backups");
}

QString CBackupStore::UnitDir(const QString& unit) const
{
    return m_Root + QLatin1Char('/') + unit;
}

QString CBackupStore::FileName(const QDateTime& utc, Origin origin)
{
    return utc.toUTC().toString(kTimeFormat) + QLatin1Char('-') +
           (origin == Origin::Read ? kRead : kWritten) + kSuffix;
}

bool CBackupStore::ParseFileName(const QString& name, QDateTime& utc, Origin& origin)
{
    // A second copy in the same millisecond carries a counter: "-2". The
    // whole name: "$" would also match before a final line feed.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d{8})T(\\d{6}\\.\\d{3})Z-(read|written)(?:-\\d+)?\\.img")));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return false;
    // Date and time apart, as UTC: read as local time, a name in the hour
    // that summer time skips would be no time at all, and the copy unlisted.
    const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(m.captured(2), QStringLiteral("HHmmss.zzz"));
    if (!date.isValid() || !time.isValid())
        return false;
    utc = QDateTime(date, time, Qt::UTC);
    origin = m.captured(3) == kRead ? Origin::Read : Origin::Written;
    return true;
}

CResultOf<QString> CBackupStore::Save(const CParamDravo& image, Origin origin,
                                      const QDateTime& utc) const
{
    if (!Enabled())
        return QString();
    const QString dir = UnitDir(UnitFingerprint(image));
    if (!QDir().mkpath(dir))
        return {QString(), CResult::Failed(QCoreApplication::translate(
                                               "BackupStore", "Невозможно создать папку %1")
                                               .arg(dir))};
    // Never over an older copy: a read and a write can share a millisecond,
    // and so can two units of a batch. The next free counter is taken.
    for (int n = 1;; ++n) {
        QString file = FileName(utc, origin);
        if (n > 1)
            file.insert(file.size() - kSuffix.size(), QStringLiteral("-%1").arg(n));
        const QString name = dir + QLatin1Char('/') + file;
        // Never over another: two threads keeping copies of one unit in the
        // same millisecond (a batch of factory-blank units) must both keep theirs.
        const CResultOf<StoreFiles::Placed> placed = StoreFiles::CreateNew(
            dir, name, QByteArray(reinterpret_cast<const char*>(image.data()), CParamDravo::Size));
        if (!placed)
            return {QString(),
                    CResult::Failed(QCoreApplication::translate(
                                        "ImageFile", "Невозможно записать файл образа %1: %2")
                                        .arg(name, placed.Message()))};
        if (placed.Value() == StoreFiles::Placed::Done)
            return name;
    }
}

QString CBackupStore::SeenPath(const QString& unit) const
{
    return UnitDir(unit) + QLatin1Char('/') + kSeenFile;
}

CResultOf<CBackupStore::Kept> CBackupStore::Remember(const CParamDravo& image, Origin origin,
                                                     const QDateTime& utc) const
{
    if (!Enabled())
        return Kept::NewCopy;
    const QString unit = UnitFingerprint(image);
    const QString dir = UnitDir(unit);
    if (!QDir().mkpath(dir))
        return {Kept::NewCopy, CResult::Failed(QCoreApplication::translate(
                                                   "BackupStore", "Невозможно создать папку %1")
                                                   .arg(dir))};
    // Held from the look at the newest copy to the end: another keeper of
    // the unit in between could make that copy no longer the newest.
    // Each holder locks the folder itself, so that the threads of one process
    // exclude each other as two processes do. Where the file system has no
    // locks, keepers run as before: a copy is never lost (names are never
    // replaced), at worst one of two seen times at once is.
    const CFolderLock lock(dir, m_BoundMs);
    if (!lock.Held()) {
        // A stopped program or a stuck network lock holds it: the copy is
        // kept all the same, as a file that never replaces another.
        const CResultOf<QString> saved = Save(image, origin, utc);
        if (!saved)
            return {Kept::NewCopy, saved};
        return {Kept::Apart,
                CResult::Failed(QCoreApplication::translate(
                                    "BackupStore",
                                    "Папку %1 дольше %2 с занимает другая программа: копия "
                                    "сохранена отдельным файлом %3, без сравнения с прежними.")
                                    .arg(dir)
                                    .arg(m_BoundMs / 1000.0)
                                    .arg(saved.Value()),
                                CReporter::Kind::Warning)};
    }
    const QList<Entry> entries = origin == Origin::Read ? List(unit) : QList<Entry>();
    // The newest copy that is not dated past this station's clock: one made
    // by a station whose clock runs ahead would swallow every later read.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto newestAt = entries.crbegin();
    while (newestAt != entries.crend() && InFuture(newestAt->time, now))
        ++newestAt;
    CParamDravo newest;
    if (newestAt == entries.crend() || !ReadWholeImageFile(newestAt->path, newest) ||
        !(newest == image))
        return {Kept::NewCopy, Save(image, origin, utc)};

    const Entry& same = *newestAt;
    // A clock set back would give a time before the copy's own: nothing new.
    // A seen time past this clock is no read's: this one takes its place.
    if (utc <= same.time ||
        (same.seenLast.isValid() && !InFuture(same.seenLast, now) && utc <= same.seenLast))
        return Kept::SeenAgain;
    QHash<QString, QDateTime> seen;
    // Only the copies still there: one deleted by hand takes its time along.
    for (const Entry& e : entries)
        if (e.seenLast.isValid())
            seen.insert(QFileInfo(e.path).fileName(), e.seenLast);
    seen.insert(QFileInfo(same.path).fileName(), utc.toUTC());
    if (const CResult written = WriteSeen(dir, SeenPath(unit), seen); !written)
        return {Kept::SeenAgain,
                CResult::Failed(
                    QCoreApplication::translate("BackupStore", "Невозможно записать файл %1: %2")
                        .arg(SeenPath(unit), written.Message()))};
    return Kept::SeenAgain;
}

CResult CBackupStore::KeepAt(const CParamDravo& image, Origin origin, const QDateTime& utc) const
{
    const CResultOf<Kept> kept = Remember(image, origin, utc);
    if (kept)
        return CResult();
    if (kept.Value() == Kept::Apart)
        return kept;
    return CResult::Failed(
        (kept.Value() == Kept::SeenAgain
             ? QCoreApplication::translate("BackupStore",
                                           "Время повторного чтения копии не сохранено:\n%1\n"
                                           "Настройки прибора не затронуты.")
             : QCoreApplication::translate("BackupStore",
                                           "Копия образа не сохранена:\n%1\nНастройки прибора не "
                                           "затронуты."))
            .arg(kept.Message()),
        CReporter::Kind::Warning);
}

QList<CBackupStore::Entry> CBackupStore::List(const QString& unit) const
{
    if (!Enabled())
        return {};
    return Entries(unit, FolderListing::Read(UnitDir(unit)).files);
}

QList<CBackupStore::Entry> CBackupStore::Entries(const QString& unit,
                                                 const QStringList& files) const
{
    QList<Entry> entries;
    if (!Enabled())
        return entries;
    const QString dir = UnitDir(unit) + QLatin1Char('/');
    // Only where there is one: a unit never read again has none to open.
    const QHash<QString, QDateTime> seen =
        files.contains(kSeenFile) ? ReadSeen(SeenPath(unit)) : QHash<QString, QDateTime>();
    for (const QString& name : files) {
        Entry e;
        if (name.endsWith(kSuffix) && ParseFileName(name, e.time, e.origin)) {
            e.path = dir + name;
            e.seenLast = seen.value(name);
            entries.append(e);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.time != b.time)
            return a.time < b.time;
        // The counted second copy after the first.
        return a.path.size() != b.path.size() ? a.path.size() < b.path.size() : a.path < b.path;
    });
    return entries;
}

QStringList CBackupStore::Units() const
{
    if (!Enabled())
        return {};
    QStringList units;
    // As a folder listing shows them: hidden ones are none of ours.
    for (const QString& name : FolderListing::Read(m_Root).folders)
        if (!name.startsWith(QLatin1Char('.')))
            units << name;
    std::sort(units.begin(), units.end());
    return units;
}

bool CBackupStore::HasUnit(const QString& unit) const
{
    // A name from outside (a command line) must not lead out of the store.
    return Enabled() && !unit.isEmpty() && !unit.startsWith(QLatin1Char('.')) &&
           !unit.contains(QLatin1Char('/')) && !unit.contains(QLatin1Char('\\')) &&
           FolderListing::IsFolder(UnitDir(unit));
}

CResultOf<bool> CBackupStore::ListHistory(const QString& unit, const Lister& to) const
{
    return CFolderHistory(*this).List(unit, to);
}

CResultOf<QList<IStore::Copy>> CBackupStore::History(const QString& unit) const
{
    QList<Copy> copies;
    // A name from outside names no folder but a unit's.
    if (!HasUnit(unit))
        return copies;
    const QString station = StationName();
    for (const Entry& e : List(unit)) {
        Copy c;
        c.unit = unit;
        c.time = e.time;
        c.origin = e.origin;
        c.seenLast = e.seenLast;
        // The folder is this station's own.
        c.station = station;
        c.user = UserName();
        c.path = e.path;
        CParamDravo image;
        if (const CResult read = ReadWholeImageFile(e.path, image); read)
            c.image = QByteArray(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
        else
            c.problem = read.Message();
        copies.append(c);
    }
    return copies;
}

CResultOf<int> CBackupStore::Check() const
{
    if (!Enabled())
        return 0;
    if (!QDir().mkpath(m_Root))
        return {0, CResult::Failed(
                       QCoreApplication::translate("BackupStore", "Невозможно создать папку %1")
                           .arg(m_Root))};
    QTemporaryFile probe(m_Root + QStringLiteral("/.check-XXXXXX"));
    if (!probe.open())
        return {0, CResult::Failed(QCoreApplication::translate(
                                       "ImageFile", "Невозможно записать файл образа %1: %2")
                                       .arg(m_Root, probe.errorString()))};
    return 0;
}

QString CBackupStore::RecordsPath() const
{
    return m_Root + QStringLiteral("/records.jsonl");
}

namespace {

const char* const kRecordKeys[] = {"time",          "port",    "adapter", "DeviceVersion",
                                   "LoaderVersion", "unit",    "sensor",  "result",
                                   "message",       "seconds", "station", "user"};

QByteArray RecordLine(const IStore::Record& r)
{
    const auto version = [&](quint16 v) {
        return r.versionsKnown ? QJsonValue(int(v)) : QJsonValue(QJsonValue::Null);
    };
    const QJsonObject o{{QLatin1String(kRecordKeys[0]), r.utc.toUTC().toString(Qt::ISODateWithMs)},
                        {QLatin1String(kRecordKeys[1]), r.port},
                        {QLatin1String(kRecordKeys[2]), r.adapter},
                        {QLatin1String(kRecordKeys[3]), version(r.deviceVersion)},
                        {QLatin1String(kRecordKeys[4]), version(r.loaderVersion)},
                        {QLatin1String(kRecordKeys[5]), r.unit},
                        {QLatin1String(kRecordKeys[6]), r.sensor},
                        {QLatin1String(kRecordKeys[7]), r.result},
                        {QLatin1String(kRecordKeys[8]), r.message},
                        {QLatin1String(kRecordKeys[9]), r.seconds},
                        {QLatin1String(kRecordKeys[10]), r.station},
                        {QLatin1String(kRecordKeys[11]), r.user}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

bool ParseRecordLine(const QByteArray& line, IStore::Record& r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    for (const char* key : kRecordKeys)
        if (!o.contains(QLatin1String(key)))
            return false;
    r.utc = QDateTime::fromString(o.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    if (!r.utc.isValid())
        return false;
    r.utc = r.utc.toUTC();
    r.port = o.value(QLatin1String("port")).toString();
    r.adapter = o.value(QLatin1String("adapter")).toString();
    const QJsonValue dv = o.value(QLatin1String("DeviceVersion"));
    const QJsonValue lv = o.value(QLatin1String("LoaderVersion"));
    r.versionsKnown = dv.isDouble() && lv.isDouble();
    r.deviceVersion = quint16(dv.toInt());
    r.loaderVersion = quint16(lv.toInt());
    r.unit = o.value(QLatin1String("unit")).toString();
    r.sensor = o.value(QLatin1String("sensor")).toString();
    r.result = o.value(QLatin1String("result")).toString();
    r.message = o.value(QLatin1String("message")).toString();
    r.seconds = o.value(QLatin1String("seconds")).toDouble();
    r.station = o.value(QLatin1String("station")).toString();
    r.user = o.value(QLatin1String("user")).toString();
    return !r.port.isEmpty() && !r.result.isEmpty();
}

} // namespace

CResult CBackupStore::AppendRecord(const Record& record) const
{
    if (!Enabled())
        return CResult();
    // Each record is one write of one line in append mode, so that the
    // threads of a batch (and two programs) never mix their lines; the lock
    // keeps this process's writers in turn where the system would not.
    static QMutex lock;
    const QMutexLocker locker(&lock);
    const auto failed = [this](const QString& why) {
        return CResult::Failed(
            QCoreApplication::translate("BackupStore",
                                        "Запись о настройке прибора не сохранена в %1: %2")
                .arg(RecordsPath(), why),
            CReporter::Kind::Warning);
    };
    if (!QDir().mkpath(m_Root))
        return failed(
            QCoreApplication::translate("BackupStore", "Невозможно создать папку %1").arg(m_Root));
    // Only a regular file: a pipe or a device put in its place would hold
    // the program or take the records.
    QFile f;
    if (const CResult opened = StoreFiles::OpenForAppend(f, RecordsPath()); !opened)
        return failed(opened.Message());
    const QByteArray line = RecordLine(record);
    if (f.write(line) != line.size() || !f.flush())
        return failed(f.errorString());
    return CResult();
}

QList<IStore::Record> CBackupStore::Records() const
{
    QList<Record> records;
    if (!Enabled())
        return records;
    QFile f;
    if (!OpenRegularFile(f, RecordsPath()))
        return records;
    while (!f.atEnd()) {
        Record r;
        if (ParseRecordLine(f.readLine(), r))
            records.append(r);
    }
    return records;
}
