#include "FuzzEntries.h"

#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "model/ConverterIdentity.h"
#include "store/BackupStore.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <ctime>

namespace FuzzEntries {
namespace {

// A copy's name with the counter that a second copy of the same millisecond
// carries ("-2" before ".img") taken out.
QString WithoutCounter(const QString& name)
{
    static const QString suffix = QStringLiteral(".img");
    if (!name.endsWith(suffix))
        return name;
    qsizetype i = name.size() - suffix.size();
    const qsizetype end = i;
    while (i > 0 && IsAsciiDigit(name[i - 1]))
        --i;
    if (i == end || i == 0 || name[i - 1] != u'-')
        return name;
    const QString rest = name.left(i - 1);
    // Only after the origin: "-read-2.img", never the time's own digits.
    if (!rest.endsWith(QLatin1String("-read")) && !rest.endsWith(QLatin1String("-written")))
        return name;
    return rest + suffix;
}

} // namespace

int BackupNames(const uint8_t* data, size_t size)
{
    // Copies are named in UTC, whatever the machine's zone: a zone with
    // summer time shows a name read as local time.
    static const bool zoned = [] {
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        ::tzset();
        return true;
    }();
    FUZZ_CHECK(zoned);
    // The input is a mode byte and a name; its first bytes are also the time
    // and the counter of a name made here.
    CInput in(data, size);
    const uint8_t mode = in.Byte();

    // A name made from a time and read back: the same time to the millisecond.
    static const qint64 first = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    static const qint64 last =
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();
    quint64 raw = 0;
    for (int i = 0; i < 8; ++i)
        raw = raw << 8 | in.Byte();
    const QDateTime time =
        QDateTime::fromMSecsSinceEpoch(first + qint64(raw % quint64(last - first + 1)), Qt::UTC);
    const CBackupStore::Origin origin =
        (mode & 2) ? CBackupStore::Origin::Written : CBackupStore::Origin::Read;
    QString made = CBackupStore::FileName(time, origin);
    if (const int counter = in.Byte(); counter > 1)
        made.insert(made.size() - 4, QStringLiteral("-%1").arg(counter));
    QDateTime parsedTime;
    CBackupStore::Origin parsedOrigin = CBackupStore::Origin::Read;
    FUZZ_CHECK(CBackupStore::ParseFileName(made, parsedTime, parsedOrigin));
    FUZZ_CHECK(parsedTime == time && parsedTime.timeSpec() == Qt::UTC && parsedOrigin == origin);
    FUZZ_CHECK(WithoutCounter(made) == CBackupStore::FileName(time, origin));

    // Any name: one that is taken is a copy's name, made again from what was
    // read from it; one that is not changes nothing.
    const QString name = size > 0 ? TextOf(mode, data + 1, size - 1) : QString();
    const QDateTime before(QDate(2001, 2, 3), QTime(4, 5, 6, 7), Qt::UTC);
    QDateTime readTime = before;
    CBackupStore::Origin readOrigin = origin;
    if (CBackupStore::ParseFileName(name, readTime, readOrigin)) {
        FUZZ_CHECK(readTime.isValid() && readTime.timeSpec() == Qt::UTC);
        FUZZ_CHECK(WithoutCounter(name) == CBackupStore::FileName(readTime, readOrigin));
    } else {
        FUZZ_CHECK(readTime == before && readTime.timeSpec() == Qt::UTC && readOrigin == origin);
    }

    // The unit's name: 12 hex digits of the SHA-256 of its own bytes alone.
    CParamDravo image;
    std::memcpy(image.data(), data, std::min<size_t>(size, CParamDravo::Size));
    const QString unit = UnitFingerprint(image);
    QByteArray owned;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i))
            owned.append(char(image.Byte(i)));
    FUZZ_CHECK(unit ==
               QString::fromLatin1(
                   QCryptographicHash::hash(owned, QCryptographicHash::Sha256).toHex().left(12)));
    CParamDravo other = image;
    const int at = int(raw % CParamDravo::Size);
    other.SetByte(at, quint8(other.Byte(at) + 1));
    FUZZ_CHECK((UnitFingerprint(other) == unit) == !IsDeviceOwned(at));
    return 0;
}

} // namespace FuzzEntries
