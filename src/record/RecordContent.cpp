#include "RecordContent.h"

#include "Version.h"
#include "model/Account.h"
#include "model/ConverterIdentity.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSysInfo>

void RecordContent::StampHere()
{
    program =
        QCoreApplication::applicationName() + QLatin1Char(' ') + QString::fromLatin1(DRAVO_VERSION);
    station = QSysInfo::machineHostName();
    // The account, not what the environment claims: a record names who made it.
    user = AccountName();
    time = QDateTime::currentDateTime();
}

namespace RecordText {

QString ImageSha256(const CParamDravo& image)
{
    // Hashes the raw bytes in memory, so a change of a single byte gives another hash.
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString QrPayload(const CParamDravo& image)
{
    return QStringLiteral("dravo-record unit=%1 sha256=%2")
        .arg(UnitFingerprint(image), ImageSha256(image));
}

QString ProofText(const RecordContent& c)
{
    // The port and the file are named above: a path in a sentence would be
    // broken across lines at its slashes.
    switch (c.origin) {
    case RecordContent::Origin::Proved:
        return QCoreApplication::translate(
            "RecordText", "Значения подтверждены в приборе: после записи образ прочитан из "
                          "прибора и совпал с записанным байт в байт.");
    case RecordContent::Origin::Converter:
        return QCoreApplication::translate(
            "RecordText", "Значения прочитаны из прибора: это то, что прибор хранит. Запись ими "
                          "не выполнялась и не подтверждалась.");
    case RecordContent::Origin::File:
        return QCoreApplication::translate(
            "RecordText", "Значения взяты из файла образа; в приборе они не подтверждены.");
    // Leaves the switch for the most cautious sentence, which also serves a value outside the
    // enumeration.
    case RecordContent::Origin::Page:
        break;
    }
    return QCoreApplication::translate("RecordText",
                                       "Значения, показанные программой: в прибор они ещё не "
                                       "записаны и в нём не подтверждены.");
}

QString FileName(const QString& unit, const QDateTime& utc)
{
    // The quoted T and Z are literal letters. Converting to UTC first keeps one unit's names in
    // time order across clock changes: 14:07:09.250 at UTC+3 ends in "T110709.250Z.pdf".
    return unit + QLatin1Char('-') +
           utc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'")) +
           QStringLiteral(".pdf");
}

} // namespace RecordText
