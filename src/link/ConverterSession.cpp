#include "ConverterSession.h"

#include "DeviceMessages.h"
#include "DeviceOps.h"
#include "IPort.h"
#include "model/PartialWrite.h"
#include "model/Store.h"
#include "model/WriteJournal.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// A read that is to stop: every request after the stop is not sent.
class CStoppableChannel final : public IDeviceChannel
{
public:
    CStoppableChannel(IDeviceChannel& port, const std::function<bool()>& stop)
        : m_Port(port), m_Stop(stop)
    {
    }
    bool IsOpen() const override { return m_Port.IsOpen(); }
    bool Write(const QByteArray& bytes) override
    {
        return !(m_Stop && m_Stop()) && m_Port.Write(bytes);
    }
    bool ReadExact(int count, QByteArray& out) override { return m_Port.ReadExact(count, out); }
    LineFault LastFault() const override { return m_Port.LastFault(); }

private:
    IDeviceChannel& m_Port;
    const std::function<bool()>& m_Stop;
};

} // namespace

SafeWrite::OutcomeText DescribeReadFailure(const CReadFailure& f)
{
    SafeWrite::OutcomeText text;
    switch (f.step) {
    case CReadFailure::Step::None:
        return text;
    case CReadFailure::Step::Open: {
        text.message = DeviceMessages::OpenFailed(f.status);
        // The message says the reason where it is not "faulty or busy", and
        // the details what to do.
        if (DeviceMessages::OpenFailedAsFaultyOrBusy(f.status)) {
            text.details = f.portMessage.isEmpty() ? PortStatusText::Reason(f.status)
                                                   : f.portMessage + QStringLiteral(": ") +
                                                         PortStatusText::Reason(f.status);
        } else {
            // The port's own text, as the port gave it, then what to do.
            QStringList parts;
            if (!f.portMessage.isEmpty())
                parts << f.portMessage + QLatin1Char('.');
            if (const QString hint = PortStatusText::Hint(f.status); !hint.isEmpty())
                parts << hint;
            text.details = parts.join(QLatin1Char('\n'));
        }
        return text;
    }
    case CReadFailure::Step::Versions:
        text.message = DeviceMessages::VersionsFailed();
        break;
    case CReadFailure::Step::Image:
        text.message = DeviceMessages::ImageReadFailed();
        break;
    }
    if (f.lost)
        text.details = PortStatusText::Reason(f.status);
    return text;
}

CConverterSession::CConverterSession(IPort& port, const IStore* copies)
    : m_Port(port), m_Copies(copies)
{
}

CConverterSession::CConverterSession(IPort& port, const IStore* copies, const CReadConverter& read)
    : m_Port(port), m_Copies(copies), m_Read(read), m_VersionsRead(true)
{
}

CResult CConverterSession::Fail(CReadFailure::Step step)
{
    m_Failure.step = step;
    m_Failure.lost = step != CReadFailure::Step::Open && IsLost(m_Port);
    if (step == CReadFailure::Step::Open || m_Failure.lost)
        m_Failure.status = m_Port.OpenStatus();
    return CResult::Failed(DescribeReadFailure(m_Failure).message);
}

CResult CConverterSession::Connect(const QString& portName, CProgressSink* progress)
{
    m_Failure = CReadFailure();
    m_VersionsRead = false;
    m_Read = CReadConverter{portName, 0, 0, CParamDravo()};
    // Every connection learns the converter's replies afresh.
    m_Echo = CReplyEcho();
    if (const CResult opened = m_Port.Open(portName); !opened || !m_Port.IsOpen()) {
        m_Failure.portMessage = opened.Message();
        return Fail(CReadFailure::Step::Open);
    }
    // A port that fails here ends closed, and the versions read says so.
    if (const CResult timed = m_Port.SetTimeouts(kConverterReadTimeoutMs);
        !timed && timed.HasMessage()) {
        m_Failure.portMessage = timed.Message();
        return Fail(CReadFailure::Step::Open);
    }
    CStoppableChannel line(m_Port, m_Stop);
    if (!ReadVersions(line, m_Read.deviceVersion, m_Read.loaderVersion, progress))
        return Fail(CReadFailure::Step::Versions);
    m_VersionsRead = true;
    return CResult();
}

CResult CConverterSession::ReadImage(CProgressSink* progress)
{
    m_Failure = CReadFailure();
    m_CopyKept = false;
    CStoppableChannel line(m_Port, m_Stop);
    CParamDravo device = m_Read.device, work;
    // The sensor is derived by whoever shows the image.
    int sensorIndex = -1;
    if (!::ReadImage(line, m_Read.deviceVersion, m_Read.loaderVersion, device, work, sensorIndex,
                     {}, progress, &m_Echo))
        return Fail(CReadFailure::Step::Image);
    m_Read.device = device;
    if (m_Copies) {
        if (CResult kept = m_Copies->Keep(device, IStore::Origin::Read); !kept)
            m_Warnings << kept;
        else
            m_CopyKept = true;
    }
    LookForInterruptedWrite();
    return CResult();
}

void CConverterSession::LookForInterruptedWrite()
{
    m_Interrupted.reset();
    const IWriteJournal* journal = m_Copies ? m_Copies->Journal() : nullptr;
    if (!journal)
        return;
    const CResultOf<QList<CWriteIntent>> unresolved = journal->Unresolved(m_Read.Unit());
    if (!unresolved)
        m_Warnings << unresolved;
    QList<CWriteIntent> intents = unresolved.Value();
    if (intents.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto end = [&](CWriteIntent intent, CWriteIntent::State state, int blocks) {
        intent.state = state;
        intent.blocksWritten = blocks;
        intent.ended = now;
        if (const CResult ended = journal->End(intent); !ended)
            m_Warnings << ended;
    };
    // The newest one is what the converter may show; any older one was
    // overtaken by it.
    CWriteIntent last = intents.takeLast();
    for (const CWriteIntent& older : std::as_const(intents))
        end(older, CWriteIntent::State::Superseded, older.blocksWritten);
    const CInterruptedWrite found{last, LeadingBlocks(m_Read.device, last.intended)};
    if (m_Read.device == last.intended) {
        // It was written whole; only its end was never recorded.
        end(last, CWriteIntent::State::Proved, CParamDravo::BlockCount);
        if (m_Copies)
            if (CResult kept = m_Copies->Keep(m_Read.device, IStore::Origin::Written); !kept)
                m_Warnings << kept;
        m_Notes << CResult::Failed(
            QCoreApplication::translate("ConverterSession",
                                        "Запись в прибор %1, начатая %2 на станции %3, была "
                                        "закончена, но не подтверждена: прибор хранит "
                                        "записанные настройки; запись отмечена как "
                                        "подтверждённая.")
                .arg(last.unit, found.TimeText(), last.station),
            CReporter::Kind::Information);
        return;
    }
    if (last.earlier && m_Read.device == *last.earlier) {
        end(last, CWriteIntent::State::NothingWritten, 0);
        m_Notes << CResult::Failed(
            QCoreApplication::translate("ConverterSession",
                                        "Запись в прибор %1, начатая %2 на станции %3, не "
                                        "дошла до прибора: он хранит прежние настройки.")
                .arg(last.unit, found.TimeText(), last.station),
            CReporter::Kind::Information);
        return;
    }
    m_Interrupted = found;
}

CResult CConverterSession::Read(const QString& portName, CProgressSink* progress)
{
    if (CResult connected = Connect(portName, progress); !connected)
        return connected;
    return ReadImage(progress);
}

SafeWrite::Result CConverterSession::Write(const CParamDravo& work, const WriteOptions& options,
                                           CProgressSink* progress)
{
    m_CopyKept = false;
    SafeWrite::Request request;
    request.read = m_Read;
    request.work = work;
    request.ports = options.ports;
    request.sensors = options.sensors;
    request.copies = m_Copies;
    request.journal = m_Copies ? m_Copies->Journal() : nullptr;
    request.verify = options.verify;
    SafeWrite::Result r = SafeWrite::Write(m_Port, request, progress);
    m_Warnings += r.warnings;
    m_CopyKept = m_Copies && r.outcome == SafeWrite::Outcome::Proved && r.warnings.isEmpty();
    // A rejection carries the versions the converter asks for.
    if (r.Sent()) {
        m_Read.deviceVersion = r.deviceVersion;
        m_Read.loaderVersion = r.loaderVersion;
    }
    if (r.outcome == SafeWrite::Outcome::Proved) {
        m_Read.port = r.found.port;
        m_Read.device = r.back;
        // Whatever was half done before is done now.
        m_Interrupted.reset();
    }
    return r;
}

QList<CResult> CConverterSession::TakeNotes()
{
    QList<CResult> notes;
    notes.swap(m_Notes);
    return notes;
}

QList<CResult> CConverterSession::TakeWarnings()
{
    // A store that does not answer says so in the same words for every call
    // of one operation (the copy, the journal), some with what it does about
    // it: each thing is said once, in its longest words.
    QList<CResult> warnings;
    for (qsizetype i = 0; i < m_Warnings.size(); ++i) {
        const QString& text = m_Warnings[i].Message();
        bool said = false;
        for (qsizetype j = 0; j < m_Warnings.size() && !said; ++j) {
            const QString& other = m_Warnings[j].Message();
            said = j != i && (other == text ? j < i : other.contains(text));
        }
        if (!said)
            warnings << m_Warnings[i];
    }
    m_Warnings.clear();
    return warnings;
}
