#include "ProvisionReport.h"

#include "CommandOutput.h"

#include "model/OutputFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

namespace ProvisionReport {

// The names stand in the order of the fields in CsvRow; a column added to one has to be added to
// the other at the same place.
QString CsvHeader()
{
    return QStringLiteral("time_utc,port,adapter,device_version,loader_version,unit,sensor,"
                          "result,message,seconds,record");
}

QString CsvField(const QString& text)
{
    // A spreadsheet runs a cell that starts with one of these as a formula;
    // a sensor name or an adapter's serial number (which the USB device
    // chooses) is text, so it goes in behind an apostrophe. A number stays one.
    // Anchored at the very end: "$" would let "-12\n" pass for a number.
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("[-+]?[0-9]+(\\.[0-9]+)?")));
    // A copy, because both the apostrophe and the doubled quotes change the text in place.
    QString field = text;
    bool quote = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                 field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
    // Emptiness is tested first, as front() needs a character. "-12.5" passes as a number and
    // stays bare, while "-12V" becomes "'-12V" in quotes.
    if (!field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.front()) &&
        !number.match(field).hasMatch()) {
        field.prepend(QLatin1Char('\''));
        quote = true;
    }
    if (!quote)
        return field;
    // Quotes inside are doubled before the outer pair goes on: a"b is written as "a""b".
    return QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Versions that were not read are left as empty cells, so they cannot be mistaken for version 0.
// All fields go through CsvField, including those made here.
QString CsvRow(const ProvisionRecord& r)
{
    const QString dv = r.versionsKnown ? QString::number(r.deviceVersion) : QString();
    const QString lv = r.versionsKnown ? QString::number(r.loaderVersion) : QString();
    const QStringList fields{r.utc.toString(Qt::ISODateWithMs),
                             r.port,
                             r.adapter,
                             dv,
                             lv,
                             r.unit,
                             r.sensor,
                             ProvisionResultKey(r.result),
                             r.message,
                             QString::number(r.seconds, 'f', 1),
                             r.recordFile};
    QStringList out;
    for (const QString& f : fields)
        out << CsvField(f);
    return out.join(QLatin1Char(','));
}

namespace {
// Never blocking on a FIFO, never through a link: only a regular file of its own.
CResult OpenForAppend(QFile& f, const QString& path)
{
    if (const CResult opened = OutputFile::Open(f, path, OutputFile::Mode::Append); !opened)
        return CResult::Failed(
            QCoreApplication::translate("ProvisionReport", "Не удаётся открыть файл отчёта %1: %2")
                .arg(path, opened.Message()));
    return CResult();
}
} // namespace

CResult CanAppend(const QString& path)
{
    QFile f;
    return OpenForAppend(f, path);
}

CResult Append(const QString& path, const ProvisionRecord& record)
{
    QFile f;
    if (CResult opened = OpenForAppend(f, path); !opened)
        return opened;
    QByteArray text;
    if (f.size() == 0)
        text = CsvHeader().toUtf8() + '\n';
    text += CsvRow(record).toUtf8() + '\n';
    if (f.write(text) != text.size() || !f.flush())
        return CResult::Failed(
            QCoreApplication::translate("ProvisionReport", "Не удаётся дописать файл отчёта %1: %2")
                .arg(path, f.errorString()));
    return CResult();
}

// Station and user are not in the provision record and are taken from the running process here.
// The path in recordFile is not passed on.
IStore::Record StoreRecord(const ProvisionRecord& r)
{
    IStore::Record s;
    s.utc = r.utc;
    s.port = r.port;
    s.adapter = r.adapter;
    s.versionsKnown = r.versionsKnown;
    s.deviceVersion = r.deviceVersion;
    s.loaderVersion = r.loaderVersion;
    s.unit = r.unit;
    s.sensor = r.sensor;
    s.result = ProvisionResultKey(r.result);
    s.message = r.message;
    s.seconds = r.seconds;
    s.station = IStore::StationName();
    s.user = IStore::UserName();
    return s;
}

QJsonObject Json(const ProvisionRecord& r)
{
    const auto orNull = [](const QString& s) {
        return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
    };
    return QJsonObject{
        {QStringLiteral("time"), r.utc.toString(Qt::ISODateWithMs)},
        {QStringLiteral("port"), r.port},
        {QStringLiteral("adapter"), orNull(r.adapter)},
        {QStringLiteral("DeviceVersion"),
         r.versionsKnown ? QJsonValue(r.deviceVersion) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("LoaderVersion"),
         r.versionsKnown ? QJsonValue(r.loaderVersion) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("unit"), orNull(r.unit)},
        {QStringLiteral("sensor"), orNull(r.sensor)},
        {QStringLiteral("result"), ProvisionResultKey(r.result)},
        {QStringLiteral("message"), r.message},
        {QStringLiteral("seconds"), r.seconds},
        {QStringLiteral("blocksWritten"),
         r.blocksWritten < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(r.blocksWritten)},
        {QStringLiteral("record"), orNull(r.recordFile)},
        {QStringLiteral("interruptedWrite"),
         r.interruptedWrite ? QJsonValue(CommandOutput::InterruptedJson(*r.interruptedWrite))
                            : QJsonValue(QJsonValue::Null)},
    };
}

} // namespace ProvisionReport
