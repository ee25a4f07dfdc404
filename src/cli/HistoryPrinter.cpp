#include "HistoryPrinter.h"

#include "CliContext.h"
#include "ImageReport.h"

#include "model/ParamDravo.h"
#include "model/VisibleText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

QJsonValue TimeOrNull(const QDateTime& utc)
{
    return utc.isValid() ? QJsonValue(utc.toString(Qt::ISODateWithMs)) : QJsonValue::Null;
}

// A text as a JSON string, quotes and all.
QByteArray JsonText(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Rows enough to set the columns' widths before the first is printed.
constexpr qsizetype kWindow = 1000;

} // namespace

CHistoryPrinter::CHistoryPrinter(CliContext& ctx)
    : m_Ctx(ctx), m_Now(QDateTime::currentDateTimeUtc())
{
}

void CHistoryPrinter::Open()
{
    // Only once there is something to print: a unit the store does not have
    // prints the error object instead.
    if (m_Opened)
        return;
    m_Opened = true;
    if (m_Ctx.json)
        m_Ctx.out << "{\"backupDir\":" << JsonText(m_Ctx.backupDir) << ",\"copies\":[";
}

IStore::Lister CHistoryPrinter::Lister()
{
    IStore::Lister to;
    to.copy = [this](const IStore::Listed& c) { Copy(c); };
    to.write = [this](const CWriteIntent& i, const QString& file) { Write(i, file); };
    to.warning = [this](const CResult& w) { w.ShowTo(m_Ctx.reporter); };
    return to;
}

QString CHistoryPrinter::LocalTime(const QDateTime& utc)
{
    // The zone's offset changes on whole quarters of an hour at most, and
    // copies come in time order: one conversion serves a run of them.
    const qint64 ms = utc.toMSecsSinceEpoch();
    const qint64 quarter = ms / (15 * 60 * 1000);
    if (quarter != m_OffsetQuarter) {
        m_OffsetQuarter = quarter;
        m_OffsetMs = qint64(utc.toLocalTime().offsetFromUtc()) * 1000;
    }
    return QDateTime::fromMSecsSinceEpoch(ms + m_OffsetMs, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void CHistoryPrinter::JsonMember(const QJsonObject& o)
{
    Open();
    if (!m_First)
        m_Ctx.out << ',';
    m_First = false;
    // Names from the register, as text: a terminal shows --json too.
    m_Ctx.out << VisibleText::JsonEscaped(
        QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void CHistoryPrinter::Copy(const IStore::Listed& c)
{
    const int index = c.readable ? FindSensor(m_Ctx.sensors, c.sensorClass, c.sensorType) : -1;
    // Only a time of its own: a copy is seen when it is taken.
    const bool seenAgain = c.seenLast.isValid() && c.seenLast != c.time;
    // Made by a station whose clock runs ahead: never the unit's newest.
    const bool future = IStore::InFuture(c.time, m_Now);
    m_Future += future ? 1 : 0;
    if (m_Ctx.json) {
        JsonMember(QJsonObject{
            {QStringLiteral("unit"), c.unit},
            {QStringLiteral("time"), c.time.toString(Qt::ISODateWithMs)},
            {QStringLiteral("origin"), c.origin == IStore::Origin::Written
                                           ? QStringLiteral("written")
                                           : QStringLiteral("read")},
            {QStringLiteral("seenLast"), seenAgain ? TimeOrNull(c.seenLast) : QJsonValue::Null},
            {QStringLiteral("station"), c.station},
            {QStringLiteral("user"), c.user},
            {QStringLiteral("readable"), c.readable},
            {QStringLiteral("future"), future},
            {QStringLiteral("SensorIndex"), index},
            {QStringLiteral("Sensor"),
             index >= 0 ? QJsonValue(m_Ctx.sensors[index].Name) : QJsonValue::Null},
            {QStringLiteral("sha256"), c.readable ? QJsonValue(c.sha256) : QJsonValue::Null},
            {QStringLiteral("file"), c.path.isEmpty() ? QJsonValue::Null : QJsonValue(c.path)}});
        return;
    }
    const QString sensor = c.readable
                               ? ImageReport::SensorText(m_Ctx.sensors, index)
                               : QCoreApplication::translate("HistoryCommand", "файл не читается");
    QStringList notes;
    if (seenAgain)
        notes << QCoreApplication::translate("HistoryCommand", "снова прочитана %1")
                     .arg(LocalTime(c.seenLast));
    if (future)
        notes << QCoreApplication::translate("HistoryCommand", "(дата в будущем)");
    // A database's copy has no file: `store get` writes one.
    Row({c.unit, LocalTime(c.time), OriginText(c.origin), c.station, sensor,
         notes.join(QStringLiteral("  ")), c.path});
}

// A write of the journal as a line of the history, or a member of --json's
// list: origin "writing" while it is open, the blocks written once known.
// Its file holds no image: only `resume` puts its images into a converter.
// A proved write is the written copy already.
void CHistoryPrinter::Write(const CWriteIntent& i, const QString& file)
{
    if (i.state == CWriteIntent::State::Proved)
        return;
    const QByteArray intended(reinterpret_cast<const char*>(i.intended.data()), CParamDravo::Size);
    const int index = FindSensor(m_Ctx.sensors, i.intended);
    const bool blocksKnown = i.blocksWritten >= 0;
    if (m_Ctx.json) {
        JsonMember(QJsonObject{
            {QStringLiteral("unit"), i.unit},
            {QStringLiteral("time"), i.time.toString(Qt::ISODateWithMs)},
            {QStringLiteral("origin"), CWriteIntent::StateKey(i.state)},
            {QStringLiteral("seenLast"), QJsonValue::Null},
            {QStringLiteral("station"), i.station},
            {QStringLiteral("user"), i.user},
            {QStringLiteral("readable"), true},
            {QStringLiteral("SensorIndex"), index},
            {QStringLiteral("Sensor"),
             index >= 0 ? QJsonValue(m_Ctx.sensors[index].Name) : QJsonValue::Null},
            {QStringLiteral("sha256"), Sha256(intended)},
            {QStringLiteral("file"), file.isEmpty() ? QJsonValue::Null : QJsonValue(file)},
            {QStringLiteral("intent"), i.id},
            {QStringLiteral("blocksWritten"),
             blocksKnown ? QJsonValue(i.blocksWritten) : QJsonValue::Null},
            {QStringLiteral("ended"), TimeOrNull(i.ended)},
            {QStringLiteral("restorable"), i.earlier.has_value()}});
        return;
    }
    Row({i.unit, LocalTime(i.time), StateText(i.state), i.station,
         ImageReport::SensorText(m_Ctx.sensors, index),
         blocksKnown && i.state != CWriteIntent::State::NothingWritten
             ? QCoreApplication::translate("HistoryCommand", "записано блоков %1 из %2")
                   .arg(i.blocksWritten)
                   .arg(CParamDravo::BlockCount)
             : QString(),
         file});
}

void CHistoryPrinter::Row(const QStringList& cells)
{
    // Text from outside (a station's name, a path) escaped before it is measured.
    QStringList printable;
    for (const QString& cell : cells)
        printable << Printable(cell);
    if (m_Streaming) {
        PrintRow(printable);
        return;
    }
    m_Pending << printable;
    if (m_Pending.size() >= kWindow)
        PrintPending();
}

void CHistoryPrinter::PrintPending()
{
    if (m_Streaming)
        return;
    m_Streaming = true;
    // A person at a terminal gets a header line above the columns; a script
    // reading the lines gets the rows alone.
    if (m_Ctx.outIsTerminal && !m_Pending.isEmpty())
        m_Pending.prepend({QCoreApplication::translate("HistoryCommand", "Прибор"),
                           QCoreApplication::translate("HistoryCommand", "Время"),
                           QCoreApplication::translate("HistoryCommand", "Событие"),
                           QCoreApplication::translate("HistoryCommand", "Станция"),
                           QCoreApplication::translate("HistoryCommand", "Датчик"),
                           QCoreApplication::translate("HistoryCommand", "Примечание"),
                           QCoreApplication::translate("HistoryCommand", "Файл")});
    for (const QStringList& r : std::as_const(m_Pending))
        for (qsizetype c = 0; c < r.size(); ++c) {
            if (m_Widths.size() <= c)
                m_Widths.append(0);
            m_Widths[c] = qMax(m_Widths[c], r[c].size());
        }
    for (const QStringList& r : std::as_const(m_Pending))
        PrintRow(r);
    m_Pending.clear();
}

void CHistoryPrinter::PrintRow(const QStringList& cells)
{
    // Empty columns at the end leave no gap behind them.
    qsizetype last = cells.size() - 1;
    while (last >= 0 && cells[last].isEmpty())
        --last;
    QString line;
    for (qsizetype c = 0; c <= last; ++c) {
        if (m_Widths.size() <= c)
            m_Widths.append(0);
        m_Widths[c] = qMax(m_Widths[c], cells[c].size());
        if (c > 0)
            line += QStringLiteral("  ");
        line += c < last ? cells[c].leftJustified(m_Widths[c]) : cells[c];
    }
    m_Ctx.out << line << '\n';
}

void CHistoryPrinter::Finish()
{
    Open();
    PrintPending();
    if (m_Ctx.json)
        m_Ctx.out << "],\"store\":" << JsonText(m_Ctx.store ? m_Ctx.store->Where() : QString())
                  << "}\n";
    m_Ctx.out.flush();
    if (m_Future > 0)
        m_Ctx.reporter.Report(
            QString(),
            QCoreApplication::translate(
                "HistoryCommand",
                "Копий с датой в будущем: %1 (часы станции, что их сделала, спешат, или дата "
                "повреждена); ни одна из них не считается самой новой.")
                .arg(m_Future),
            CReporter::Kind::Warning);
}
