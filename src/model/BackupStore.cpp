#include "BackupStore.h"

#include "ImageFile.h"
#include "ParamDravo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'");
const QString kRead = QStringLiteral("read");
const QString kWritten = QStringLiteral("written");
const QString kSuffix = QStringLiteral(".img");

} // namespace

QString UnitFingerprint(const CParamDravo& image)
{
    QByteArray owned;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i))
            owned.append(char(image.m_Data[i]));
    return QString::fromLatin1(
        QCryptographicHash::hash(owned, QCryptographicHash::Sha256).toHex().left(12));
}

CBackupStore::CBackupStore(const QString& root) : m_Root(root) {}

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
    // A second copy in the same millisecond carries a counter: "-2".
    static const QRegularExpression re(
        QStringLiteral("^(\\d{8}T\\d{6}\\.\\d{3}Z)-(read|written)(?:-\\d+)?\\.img$"));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return false;
    QDateTime t = QDateTime::fromString(m.captured(1), kTimeFormat);
    if (!t.isValid())
        return false;
    t.setTimeSpec(Qt::UTC);
    utc = t;
    origin = m.captured(2) == kRead ? Origin::Read : Origin::Written;
    return true;
}

CResult CBackupStore::Save(const CParamDravo& image, Origin origin, QString* path,
                           const QDateTime& utc) const
{
    if (!Enabled())
        return CResult();
    const QString dir = UnitDir(UnitFingerprint(image));
    if (!QDir().mkpath(dir))
        return CResult::Failed(
            QCoreApplication::translate("BackupStore", "Невозможно создать папку %1").arg(dir));
    // Never over an older copy: a read and a write can share a millisecond.
    QString name = dir + QLatin1Char('/') + FileName(utc, origin);
    for (int n = 2; QFileInfo::exists(name); ++n) {
        QString numbered = FileName(utc, origin);
        numbered.insert(numbered.size() - kSuffix.size(), QStringLiteral("-%1").arg(n));
        name = dir + QLatin1Char('/') + numbered;
    }
    if (CResult written = WriteImageFile(name, image); !written)
        return written;
    if (path)
        *path = name;
    return CResult();
}

CResult CBackupStore::Keep(const CParamDravo& image, Origin origin) const
{
    const CResult saved = Save(image, origin);
    if (saved)
        return saved;
    return CResult::Failed(
        QCoreApplication::translate("BackupStore",
                                    "Копия образа не сохранена:\n%1\nНастройки прибора не "
                                    "затронуты.")
            .arg(saved.Message()),
        CReporter::Kind::Warning);
}

QList<CBackupStore::Entry> CBackupStore::List(const QString& unit) const
{
    QList<Entry> entries;
    if (!Enabled())
        return entries;
    const QDir dir(UnitDir(unit));
    for (const QString& name : dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files)) {
        Entry e;
        if (ParseFileName(name, e.time, e.origin)) {
            e.path = dir.filePath(name);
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
    return QDir(m_Root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}
