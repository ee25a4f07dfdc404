#include "FileJournal.h"

#include "IntentFile.h"
#include "StoreFiles.h"

#include "model/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A unit's name as a folder's: a name from outside (a command line) must not
// lead out of the store.
bool PlainName(const QString& unit)
{
    return !unit.isEmpty() && !unit.contains(QLatin1Char('/')) &&
           !unit.contains(QLatin1Char('\\')) && unit != QLatin1String(".") &&
           unit != QLatin1String("..");
}

} // namespace

CFileJournal::CFileJournal(QString root) : m_Root(std::move(root)) {}

QString CFileJournal::PathOf(const QString& unit, const QString& id) const
{
    return m_Root + QLatin1Char('/') + unit + QLatin1Char('/') + IntentFile::FileName(id);
}

bool CFileJournal::Holds(const QString& unit, const QString& id) const
{
    const QFileInfo file(PathOf(unit, id));
    return !m_Root.isEmpty() && PlainName(unit) && file.isFile() && !file.isSymLink();
}

CResult CFileJournal::Put(const CWriteIntent& intent, bool replace) const
{
    const QString dir = m_Root + QLatin1Char('/') + intent.unit;
    const QString path = PathOf(intent.unit, intent.id);
    const auto failed = [&](const QString& why) {
        return CResult::Failed(
            QCoreApplication::translate("FileJournal", "Невозможно записать файл %1: %2")
                .arg(path, why));
    };
    if (!PlainName(intent.unit))
        return failed(QCoreApplication::translate("FileJournal", "неверное имя прибора"));
    // Only the unit's own folder: a link put in its place would lead the
    // journal wherever it points.
    if (QFileInfo(dir).isSymLink())
        return failed(
            QCoreApplication::translate("FileJournal", "%1 - символьная ссылка").arg(dir));
    const bool made = !QFileInfo::exists(dir);
    if (!QDir().mkpath(dir))
        return failed(
            QCoreApplication::translate("BackupStore", "Невозможно создать папку %1").arg(dir));
    const QByteArray bytes = IntentFile::Encode(intent);
    if (replace) {
        if (const CResult written = StoreFiles::Replace(dir, path, bytes); !written)
            return failed(written.Message());
    } else {
        const CResultOf<StoreFiles::Placed> placed = StoreFiles::CreateNew(dir, path, bytes);
        if (!placed)
            return failed(placed.Message());
        if (placed.Value() == StoreFiles::Placed::Exists)
            return failed(QCoreApplication::translate("FileJournal", "такой файл уже есть"));
    }
    // The name as well as the bytes: a power cut right after must leave the
    // file where the next read looks for it.
    if (const CResult synced = StoreFiles::SyncFolder(dir); !synced)
        return failed(synced.Message());
    if (made)
        if (const CResult synced = StoreFiles::SyncFolder(m_Root); !synced)
            return failed(synced.Message());
    return CResult();
}

CResultOf<bool> CFileJournal::Begin(const CWriteIntent& intent) const
{
    if (m_Root.isEmpty())
        return {false, CResult::Failed(QCoreApplication::translate(
                           "FileJournal", "копии не ведутся, журнала записей нет"))};
    const CResult put = Put(intent, false);
    return {put.Ok(), put};
}

CResult CFileJournal::End(const CWriteIntent& intent) const
{
    if (m_Root.isEmpty())
        return CResult();
    return Put(intent, true);
}

CResultOf<QList<CWriteIntent>> CFileJournal::List(const QString& unit) const
{
    if (m_Root.isEmpty() || !PlainName(unit))
        return QList<CWriteIntent>();
    const QDir dir(m_Root + QLatin1Char('/') + unit);
    if (QFileInfo(dir.path()).isSymLink())
        return QList<CWriteIntent>();
    // Regular files only: a link or a FIFO planted among them is none.
    return ListFiles(
        unit, dir.entryList({QStringLiteral("intent-*.json")}, QDir::Files | QDir::NoSymLinks));
}

CResultOf<QList<CWriteIntent>> CFileJournal::ListFiles(const QString& unit,
                                                       const QStringList& names) const
{
    QList<CWriteIntent> intents;
    if (m_Root.isEmpty() || !PlainName(unit))
        return intents;
    const QDir dir(m_Root + QLatin1Char('/') + unit);
    QStringList skipped;
    for (const QString& name : names) {
        // The journal's own names; one that only looks like them is no whole record.
        if (!name.startsWith(QLatin1String("intent-")) || !name.endsWith(QLatin1String(".json")))
            continue;
        const QString id = IntentFile::IdOf(name);
        QFile f;
        std::optional<CWriteIntent> intent;
        if (!id.isEmpty() && OpenRegularFile(f, dir.filePath(name)))
            intent = IntentFile::Decode(f.read(IntentFile::kMaxBytes + 1), unit, id);
        if (intent)
            intents << *intent;
        else
            skipped << dir.filePath(name);
    }
    std::stable_sort(intents.begin(), intents.end(),
                     [](const CWriteIntent& a, const CWriteIntent& b) {
                         return a.time != b.time ? a.time < b.time : a.id < b.id;
                     });
    if (skipped.isEmpty())
        return intents;
    return {intents, CResult::Failed(QCoreApplication::translate(
                                         "FileJournal",
                                         "Файлы журнала записей пропущены: они повреждены или не "
                                         "относятся к прибору %1: %2")
                                         .arg(unit, skipped.join(QStringLiteral(", "))),
                                     CReporter::Kind::Warning)};
}

CResultOf<QList<CWriteIntent>> CFileJournal::Unresolved(const QString& unit) const
{
    const CResultOf<QList<CWriteIntent>> all = List(unit);
    QList<CWriteIntent> open;
    for (const CWriteIntent& i : all.Value())
        if (i.Unresolved())
            open << i;
    return {open, all};
}
