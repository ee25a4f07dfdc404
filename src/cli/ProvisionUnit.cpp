#include "ProvisionUnit.h"

#include "CheckText.h"
#include "CliContext.h"

#include "link/ConverterSession.h"
#include "link/DeviceMessages.h"
#include "link/Port.h"
#include "link/SafeWrite.h"
#include "link/StopSignals.h"
#include "model/ConverterIdentity.h"
#include "model/ImageFields.h"
#include "model/ParamRules.h"
#include "model/PartialWrite.h"
#include "model/ProgressSink.h"
#include "model/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

namespace {

constexpr int kBlocks = CParamDravo::BlockCount;

// The blocks of each operation as steps of the whole road: every operation
// that begins takes the next expected phase, so that one sink serves a call
// that runs two of them (write, then read back).
class CPhaseSink final : public CProgressSink
{
public:
    // `progress` may be null: both places that report test it. It is not owned and must outlive
    // the sink.
    CPhaseSink(IProvisionProgress* progress, int total) : m_Progress(progress), m_Total(total) {}
    // Shown at once, without an operation of its own.
    void Show(ProvisionPhase phase, int offset)
    {
        m_Phase = phase;
        m_Offset = offset;
        if (m_Progress)
            m_Progress->Progress(m_Phase, m_Offset, m_Total);
    }
    // Replaces whatever is still queued, so phases whose operation never began do not leak into
    // the next call.
    void Expect(QList<QPair<ProvisionPhase, int>> phases) { m_Expected = std::move(phases); }
    void Begin(const QString&, int, int) override
    {
        // With the queue empty, an operation that begins keeps the current phase and offset, and
        // its positions are counted from there.
        if (!m_Expected.isEmpty()) {
            const auto next = m_Expected.takeFirst();
            Show(next.first, next.second);
        }
    }
    void SetPos(int pos) override
    {
        // Position 0 is not passed on, since Show has already reported the phase at its bare
        // offset.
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
    // A sensor missing from the catalog is named by its numbers: class 3, type 7 gives "3/7".
    const int index = FindSensor(sensors, image);
    if (index >= 0)
        return sensors[index].Name;
    return QStringLiteral("%1/%2").arg(image.SensorClass()).arg(image.SensorType());
}

// What the unit holds after the write, as the report's sensor column names
// it: GOLDEN's sensor once written, its own before, and for a write that
// stopped part of the way whichever sensor part it now holds, or both.
QString SensorHeld(const SensorCatalog& sensors, const CParamDravo& before,
                   const SafeWrite::Result& r)
{
    if (!r.Sent())
        return SensorName(sensors, before);
    if (!r.Partial())
        return SensorName(sensors, r.written);
    const CParamDravo held = HeldAfter(before, r.written, r.blocksWritten);
    switch (SensorPartOf(held, r.written, before)) {
    case SensorPart::First:
        return SensorName(sensors, r.written);
    case SensorPart::Second:
        return SensorName(sensors, before);
    case SensorPart::Mixed:
        break;
    }
    return QCoreApplication::translate("ProvisionUnit", "смешанный: %1 / %2")
        .arg(SensorName(sensors, r.written), SensorName(sensors, before));
}

QString CheckMessage(const ParamRules::ParamCheckResult& check, const CParamDravo& image)
{
    // The check named in the terms of `dravo-cli set`.
    return ImageFields::CheckKey(check.check) + QStringLiteral(": ") +
           OneLine(CheckText::ForCommand(check, image));
}

// The report's message for how the write ended: the check to fix for a
// refusal, the outcome's own words (and what happened) for a failure, the
// band warning for a write that went through.
QString WriteMessage(const SafeWrite::Result& r)
{
    if (r.outcome == SafeWrite::Outcome::Refused)
        return CheckMessage(r.check, r.written);
    if (r.Ok())
        return r.check.ClearBand() ? CheckMessage(r.check, r.written) : QString();
    const SafeWrite::OutcomeText text = SafeWrite::Describe(r);
    if (r.outcome == SafeWrite::Outcome::Interrupted)
        return OneLine(text.message);
    return OneLine(text.message + QLatin1Char(' ') + text.details);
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
    const auto warn = [&](const QList<CResult>& kept) {
        for (const CResult& w : kept)
            if (!warnings.contains(OneLine(w.Message())))
                warnings << OneLine(w.Message());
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

    CPort port(job.lookForHolders ? HolderLook::Look : HolderLook::Skip);
    CConverterSession session(port, job.store);
    session.SetStopCheck(&StopSignals::StopRequested);
    const auto readFailed = [&]() {
        if (StopSignals::StopRequested())
            return finish(ProvisionResult::Interrupted, SafeWrite::InterruptedText());
        // The report's line is short: the port's state in a few words.
        const CReadFailure& f = session.Failure();
        QString message = OneLine(DescribeReadFailure(f).message);
        if (f.step == CReadFailure::Step::Open)
            message += QLatin1Char(' ') + f.portMessage + QStringLiteral(": ") +
                       OneLine(PortStatusText::Short(f.status));
        else if (f.lost)
            message += QStringLiteral(": ") + OneLine(PortStatusText::Short(f.status));
        return finish(ProvisionResult::ReadFailed, message);
    };
    if (!session.Connect(job.port))
        return readFailed();
    const CReadConverter& read = session.Converter();
    rec.versionsKnown = true;
    rec.deviceVersion = read.deviceVersion;
    rec.loaderVersion = read.loaderVersion;

    sink.Expect({{ProvisionPhase::Reading, 0}});
    const bool imageRead = session.ReadImage(&sink).Ok();
    warn(session.TakeWarnings());
    if (!imageRead)
        return readFailed();
    warn(session.TakeNotes());
    // Provisioned as any unit: the batch's write takes the place of the one
    // that did not end, and the report says what was found.
    rec.interruptedWrite = session.Interrupted();
    if (rec.interruptedWrite)
        warnings.prepend(QCoreApplication::translate(
                             "ProvisionUnit", "Найдена прерванная запись (записано блоков %1 из %2).")
                             .arg(rec.interruptedWrite->blocksWritten)
                             .arg(CParamDravo::BlockCount));
    const CParamDravo before = read.device;
    rec.unit = UnitFingerprint(before);
    rec.sensor = SensorName(sensors, before);

    sink.Expect({{ProvisionPhase::Identifying, kBlocks},
                 {ProvisionPhase::Writing, writeAt},
                 {ProvisionPhase::Proving, writeAt + kBlocks}});
    CConverterSession::WriteOptions options;
    options.sensors = sensors;
    options.verify = job.verify;
    const SafeWrite::Result r = session.Write(job.golden, options, &sink);
    warn(session.TakeWarnings());
    rec.deviceVersion = r.deviceVersion;
    rec.loaderVersion = r.loaderVersion;
    rec.blocksWritten = r.Sent() ? r.blocksWritten : -1;
    rec.sensor = SensorHeld(sensors, before, r);
    if (r.outcome == SafeWrite::Outcome::Proved)
        rec.proved = r.back;
    return finish(ProvisionResultOf(r), WriteMessage(r));
}
