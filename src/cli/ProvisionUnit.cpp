#include "ProvisionUnit.h"

#include "CliContext.h"

#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/Port.h"
#include "link/SafeWrite.h"
#include "link/StopSignals.h"
#include "model/ConverterIdentity.h"
#include "model/ImageFields.h"
#include "model/ParamRules.h"
#include "model/ProgressSink.h"
#include "model/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

QString ProvisionResultKey(ProvisionResult result)
{
    switch (result) {
    case ProvisionResult::Ok:
        return QStringLiteral("ok");
    case ProvisionResult::Unverified:
        return QStringLiteral("written, not verified");
    case ProvisionResult::CheckFailed:
        return QStringLiteral("check failed");
    case ProvisionResult::ReadFailed:
        return QStringLiteral("read failed");
    case ProvisionResult::WriteFailed:
        return QStringLiteral("write failed");
    case ProvisionResult::ProofFailed:
        return QStringLiteral("proof failed");
    case ProvisionResult::Rejected:
        return QStringLiteral("rejected");
    case ProvisionResult::Interrupted:
        return QStringLiteral("interrupted");
    }
    return QString();
}

QString ProvisionResultText(ProvisionResult result)
{
    switch (result) {
    case ProvisionResult::Ok:
        return QCoreApplication::translate("ProvisionUnit", "готово");
    case ProvisionResult::Unverified:
        return QCoreApplication::translate("ProvisionUnit", "записан без контрольного чтения");
    case ProvisionResult::CheckFailed:
        return QCoreApplication::translate("ProvisionUnit", "проверка не пройдена, не записан");
    case ProvisionResult::ReadFailed:
        return QCoreApplication::translate("ProvisionUnit", "не прочитан, не записан");
    case ProvisionResult::WriteFailed:
        return QCoreApplication::translate("ProvisionUnit", "ошибка записи");
    case ProvisionResult::ProofFailed:
        return QCoreApplication::translate("ProvisionUnit", "запись не подтверждена");
    case ProvisionResult::Rejected:
        return QCoreApplication::translate("ProvisionUnit", "запись отклонена прибором");
    case ProvisionResult::Interrupted:
        return QCoreApplication::translate("ProvisionUnit", "прерван, ничего не записано");
    }
    return QString();
}

QString ProvisionPhaseText(ProvisionPhase phase)
{
    switch (phase) {
    case ProvisionPhase::Connecting:
        return QCoreApplication::translate("ProvisionUnit", "подключение");
    case ProvisionPhase::Reading:
        return QCoreApplication::translate("ProvisionUnit", "чтение");
    case ProvisionPhase::Identifying:
        return QCoreApplication::translate("ProvisionUnit", "сверка прибора");
    case ProvisionPhase::Writing:
        return QCoreApplication::translate("ProvisionUnit", "запись");
    case ProvisionPhase::Proving:
        return QCoreApplication::translate("ProvisionUnit", "контрольное чтение");
    }
    return QString();
}

namespace {

constexpr int kReadTimeoutMs = 500;
constexpr int kBlocks = CParamDravo::BlockCount;

// The blocks of each operation as steps of the whole road: every operation
// that begins takes the next expected phase, so that one sink serves a call
// that runs two of them (write, then read back).
class CPhaseSink final : public CProgressSink
{
public:
    CPhaseSink(IProvisionProgress* progress, int total) : m_Progress(progress), m_Total(total) {}
    // Shown at once, without an operation of its own.
    void Show(ProvisionPhase phase, int offset)
    {
        m_Phase = phase;
        m_Offset = offset;
        if (m_Progress)
            m_Progress->Progress(m_Phase, m_Offset, m_Total);
    }
    void Expect(QList<QPair<ProvisionPhase, int>> phases) { m_Expected = std::move(phases); }
    void Begin(const QString&, int, int) override
    {
        if (!m_Expected.isEmpty()) {
            const auto next = m_Expected.takeFirst();
            Show(next.first, next.second);
        }
    }
    void SetPos(int pos) override
    {
        if (m_Progress && pos > 0)
            m_Progress->Progress(m_Phase, m_Offset + pos, m_Total);
    }
    void End() override {}

private:
    IProvisionProgress* m_Progress;
    int m_Total;
    ProvisionPhase m_Phase = ProvisionPhase::Connecting;
    int m_Offset = 0;
    QList<QPair<ProvisionPhase, int>> m_Expected;
};

QString SensorName(const SensorCatalog& sensors, const CParamDravo& image)
{
    const int index = FindSensor(sensors, image);
    if (index >= 0)
        return sensors[index].Name;
    return QStringLiteral("%1/%2").arg(image.SensorClass()).arg(image.SensorType());
}

// The reads of a unit that has not begun its write end at the first request
// after a stop was asked for: nothing more is sent to it.
class CStoppableChannel final : public IDeviceChannel
{
public:
    explicit CStoppableChannel(IDeviceChannel& port) : m_Port(port) {}
    bool IsOpen() const override { return m_Port.IsOpen(); }
    bool Write(const QByteArray& bytes) override
    {
        return !StopSignals::StopRequested() && m_Port.Write(bytes);
    }
    bool ReadExact(int count, QByteArray& out) override { return m_Port.ReadExact(count, out); }

private:
    IDeviceChannel& m_Port;
};

QString CheckMessage(const ParamRules::ParamCheckResult& check)
{
    // The check named in the terms of `dravo-cli set`.
    return ImageFields::CheckKey(check.check) + QStringLiteral(": ") + OneLine(check.text);
}

} // namespace

ProvisionRecord ProvisionUnit(const ProvisionJob& job, IProvisionProgress* progress)
{
    QElapsedTimer clock;
    clock.start();
    const SensorCatalog& sensors = *job.sensors;
    // Warnings about the copies (a full disk, a database that does not
    // answer) go into the record, never fail it; each is said once a unit.
    QStringList warnings;
    const auto warn = [&](const CResult& kept) {
        if (!kept && !warnings.contains(OneLine(kept.Message())))
            warnings << OneLine(kept.Message());
    };
    const auto keep = [&](const CParamDravo& image, IStore::Origin origin) {
        warn(job.store->Keep(image, origin));
    };
    ProvisionRecord rec;
    rec.port = job.port;
    rec.adapter = job.adapter;
    const auto finish = [&](ProvisionResult result, QString message) {
        for (const QString& w : std::as_const(warnings))
            message += (message.isEmpty() ? QString() : QStringLiteral(" ")) + w;
        rec.result = result;
        rec.message = message;
        rec.seconds = double(clock.elapsed()) / 1000.0;
        rec.utc = QDateTime::currentDateTimeUtc();
        return rec;
    };

    const int identity = int(SafeWrite::IdentityBlocks().size()) + 1;
    const int writeAt = kBlocks + identity;
    const int total = writeAt + kBlocks * (job.verify ? 2 : 1);
    CPhaseSink sink(progress, total);
    sink.Show(ProvisionPhase::Connecting, 0);

    CPort port;
    if (const CResult opened = port.Open(job.port); !opened || !port.IsOpen())
        return finish(ProvisionResult::ReadFailed,
                      OneLine(DeviceMessages::OpenFailed()) + QLatin1Char(' ') + opened.Message() +
                          QStringLiteral(": ") + OneLine(PortStatusText::Short(port.OpenStatus())));
    if (const CResult timed = port.SetTimeouts(kReadTimeoutMs); !timed)
        return finish(ProvisionResult::ReadFailed, timed.Message());
    CReadConverter read{job.port, 0, 0, CParamDravo()};
    CStoppableChannel reads(port);
    // A server that closed the connection under the exchange says so.
    const auto withLoss = [&](const QString& message) {
        return IsLost(port) ? message + QStringLiteral(": ") +
                                  OneLine(PortStatusText::Short(port.OpenStatus()))
                            : message;
    };
    const auto readFailed = [&](const QString& message) {
        if (StopSignals::StopRequested())
            return finish(ProvisionResult::Interrupted, SafeWrite::InterruptedText());
        return finish(ProvisionResult::ReadFailed, withLoss(message));
    };
    if (!ReadVersions(reads, read.deviceVersion, read.loaderVersion, nullptr))
        return readFailed(OneLine(DeviceMessages::VersionsFailed()));
    rec.versionsKnown = true;
    rec.deviceVersion = read.deviceVersion;
    rec.loaderVersion = read.loaderVersion;

    sink.Expect({{ProvisionPhase::Reading, 0}});
    CParamDravo readWork;
    int sensorIndex = -1;
    if (!ReadImage(reads, read.deviceVersion, read.loaderVersion, read.device, readWork,
                   sensorIndex, sensors, &sink))
        return readFailed(OneLine(DeviceMessages::ImageReadFailed()));
    rec.unit = UnitFingerprint(read.device);
    rec.sensor = SensorName(sensors, read.device);
    if (job.store)
        keep(read.device, IStore::Origin::Read);

    sink.Expect({{ProvisionPhase::Identifying, kBlocks},
                 {ProvisionPhase::Writing, writeAt},
                 {ProvisionPhase::Proving, writeAt + kBlocks}});
    SafeWrite::Request request;
    request.read = read;
    request.work = job.golden;
    request.sensors = sensors;
    request.copies = job.store;
    request.verify = job.verify;
    const SafeWrite::Result r = SafeWrite::Write(port, request, &sink);
    for (const CResult& w : r.warnings)
        warn(w);
    rec.deviceVersion = r.deviceVersion;
    rec.loaderVersion = r.loaderVersion;
    if (r.Sent())
        rec.sensor = SensorName(sensors, r.written);
    const QString warning = r.check.ClearBand() ? CheckMessage(r.check) : QString();
    const QString message = withLoss(OneLine(SafeWrite::OutcomeMessage(r)));
    switch (r.outcome) {
    case SafeWrite::Outcome::Refused:
        // The check's name, so that the line says what to fix; the port and
        // the unit are the record's own (the line's, the report's columns).
        return finish(ProvisionResult::CheckFailed, CheckMessage(r.check));
    case SafeWrite::Outcome::Interrupted:
        return finish(ProvisionResult::Interrupted, message);
    case SafeWrite::Outcome::Other:
    case SafeWrite::Outcome::Absent:
        return finish(ProvisionResult::WriteFailed, message);
    case SafeWrite::Outcome::NotWritten:
        // Only a converter that refused the image says why.
        return finish(r.refusal.isEmpty() ? ProvisionResult::WriteFailed
                                          : ProvisionResult::Rejected,
                      message);
    case SafeWrite::Outcome::ReadBackFailed:
    case SafeWrite::Outcome::Differs:
        return finish(ProvisionResult::ProofFailed, message);
    case SafeWrite::Outcome::Unchecked:
        return finish(ProvisionResult::Unverified, warning);
    case SafeWrite::Outcome::Proved:
        break;
    }
    rec.proved = r.back;
    return finish(ProvisionResult::Ok, warning);
}
