#include "ProvisionUnit.h"

#include "CliContext.h"

#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/SafeWrite.h"
#include "link/SerialPort.h"
#include "model/BackupStore.h"
#include "model/ParamRules.h"
#include "model/ProgressSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

QString ProvisionResultKey(ProvisionResult result)
{
    switch (result) {
    case ProvisionResult::Ok:
        return QStringLiteral("ok");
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
    }
    return QString();
}

QString ProvisionResultText(ProvisionResult result)
{
    switch (result) {
    case ProvisionResult::Ok:
        return QCoreApplication::translate("ProvisionUnit", "готово");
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
    case ProvisionPhase::Checking:
        return QCoreApplication::translate("ProvisionUnit", "проверка");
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

// The name of the check in the terms of `dravo-cli set`.
QString CheckName(ParamRules::ParamCheck check)
{
    using C = ParamRules::ParamCheck;
    switch (check) {
    case C::UnknownSensor:
        return QStringLiteral("Sensor");
    case C::RangeLow:
        return QStringLiteral("RangeLow");
    case C::RangeHigh:
        return QStringLiteral("RangeHigh");
    case C::LpfTime:
        return QStringLiteral("LpfTimeConst");
    case C::DacAlarm:
        return QStringLiteral("DacAlarm");
    case C::DacCalibration:
        return QStringLiteral("DacCalLow/DacCalHigh");
    case C::BandTooSmall:
    case C::BandTooLarge:
        return QStringLiteral("PeakFilterBand");
    case C::Ok:
        break;
    }
    return QString();
}

// The page's checks on the merged image, against this unit's permitted DAC
// modes first. False with the check's name and text; a band too small is a
// warning: the band becomes 0 and `warning` says so.
bool CheckForUnit(CParamDravo& work, const SensorCatalog& sensors, QString& message,
                  QString& warning)
{
    const QList<int> offered = ParamRules::OfferedDacModes(work.DacModeMin(), work.DacModeMax());
    if (ParamRules::DacModePosition(offered, work.DacMode()) < 0) {
        message =
            QStringLiteral("DacMode: ") + ParamRules::DacModeRefusedText(work.DacMode(), offered);
        return false;
    }
    const int index = FindSensor(sensors, work);
    const ParamRules::ParamCheckResult r = ParamRules::CheckParams(
        ParamRules::ParamValuesOf(work), index >= 0 ? &sensors[index] : nullptr);
    if (!r.Passed()) {
        message = CheckName(r.check) + QStringLiteral(": ") + OneLine(r.text);
        return false;
    }
    if (r.ClearBand()) {
        warning = CheckName(r.check) + QStringLiteral(": ") + OneLine(r.text);
        work.SetPeakFilterBand(0.0f);
    }
    return true;
}

} // namespace

ProvisionRecord ProvisionUnit(const ProvisionJob& job, IProvisionProgress* progress)
{
    QElapsedTimer clock;
    clock.start();
    const SensorCatalog& sensors = *job.sensors;
    // Warnings about the copies (a full disk) go into the record, never fail it.
    QStringList warnings;
    const auto keep = [&](const CParamDravo& image, CBackupStore::Origin origin) {
        if (const CResult kept = job.backups->Keep(image, origin); !kept)
            warnings << OneLine(kept.Message());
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

    CSerialPort port;
    if (const CResult opened = port.Open(job.port); !opened || !port.IsOpen())
        return finish(ProvisionResult::ReadFailed,
                      OneLine(DeviceMessages::OpenFailed()) + QLatin1Char(' ') + opened.Message());
    if (const CResult timed = port.SetTimeouts(kReadTimeoutMs); !timed)
        return finish(ProvisionResult::ReadFailed, timed.Message());
    CReadConverter read{job.port, 0, 0, CParamDravo()};
    if (!ReadVersions(port, read.deviceVersion, read.loaderVersion, nullptr))
        return finish(ProvisionResult::ReadFailed, OneLine(DeviceMessages::VersionsFailed()));
    rec.versionsKnown = true;
    rec.deviceVersion = read.deviceVersion;
    rec.loaderVersion = read.loaderVersion;

    sink.Expect({{ProvisionPhase::Reading, 0}});
    CParamDravo readWork;
    int sensorIndex = -1;
    if (!ReadImage(port, read.deviceVersion, read.loaderVersion, read.device, readWork, sensorIndex,
                   sensors, &sink))
        return finish(ProvisionResult::ReadFailed, OneLine(DeviceMessages::ImageReadFailed()));
    rec.unit = UnitFingerprint(read.device);
    rec.sensor = SensorName(sensors, read.device);
    if (job.backups)
        keep(read.device, CBackupStore::Origin::Read);

    sink.Show(ProvisionPhase::Checking, kBlocks);
    CParamDravo work = job.golden;
    MergeDeviceData(work, read.device);
    QString message;
    QString warning;
    if (!CheckForUnit(work, sensors, message, warning))
        return finish(ProvisionResult::CheckFailed,
                      QCoreApplication::translate("ProvisionUnit", "%1, прибор %2: %3")
                          .arg(job.port, rec.unit, message));
    rec.sensor = SensorName(sensors, work);

    // The core's write road, as every writer takes it.
    sink.Expect({{ProvisionPhase::Identifying, kBlocks}});
    const SafeWrite::Found found = SafeWrite::Identify(port, read, {}, &sink);
    if (found.identity != SafeWrite::Identity::Same)
        return finish(ProvisionResult::WriteFailed,
                      OneLine(found.identity == SafeWrite::Identity::Other
                                  ? DeviceMessages::OtherConverterRefused(
                                        read.port, found.deviceVersion, found.loaderVersion)
                                  : DeviceMessages::ImageWriteFailed()));
    sink.Expect({{ProvisionPhase::Writing, writeAt}, {ProvisionPhase::Proving, writeAt + kBlocks}});
    CParamDravo back;
    QList<int> differ;
    quint16 deviceVersion = read.deviceVersion;
    quint16 loaderVersion = read.loaderVersion;
    const CResultOf<SafeWrite::Proof> written = SafeWrite::WriteAndProve(
        port, deviceVersion, loaderVersion, work, job.verify, back, differ, &sink);
    const SafeWrite::Proof proof = written.Value();
    rec.deviceVersion = deviceVersion;
    rec.loaderVersion = loaderVersion;
    switch (proof) {
    case SafeWrite::Proof::NotWritten:
        // Only a converter that refused the image says why.
        if (written.HasMessage())
            return finish(ProvisionResult::Rejected, OneLine(written.Message()));
        return finish(ProvisionResult::WriteFailed, OneLine(DeviceMessages::ImageWriteFailed()));
    case SafeWrite::Proof::ReadBackFailed:
    case SafeWrite::Proof::Differs:
        return finish(ProvisionResult::ProofFailed,
                      OneLine(SafeWrite::ProofMessage(proof, differ)));
    case SafeWrite::Proof::Unchecked:
        return finish(
            ProvisionResult::Ok,
            QCoreApplication::translate("ProvisionUnit", "Записано без контрольного чтения.") +
                (warning.isEmpty() ? QString() : QLatin1Char(' ') + warning));
    case SafeWrite::Proof::Proved:
        break;
    }
    if (job.backups)
        keep(back, CBackupStore::Origin::Written);
    return finish(ProvisionResult::Ok, warning);
}
