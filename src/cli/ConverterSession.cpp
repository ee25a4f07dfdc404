/*
 * Carries one converter through a command: Connect opens the port, sets the read time-out and
 * reads the versions, Read fetches the image, and Write sends a changed one. Connect has to
 * succeed first, because the other two work on the port it opened and the versions it stored.
 * Write also hands over m_ParamDevice as the image last read, so Read belongs before it. The
 * methods print their own failures through the context and leave the exit status in `status`, so a
 * caller has only to return it.
 */
#include "ConverterSession.h"

#include "CliContext.h"
#include "SessionProgress.h"

#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/SafeWrite.h"

namespace {
// The read time-out of every command that works on one converter.
constexpr int kCliTimeoutMs = 500;

} // namespace

CConverterSession::CConverterSession(CliContext& ctx) : m_Ctx(ctx) {}

// Defaulted here and not in the header, which only forward-declares CSessionProgress: the
// unique_ptr needs a complete type to delete it.
CConverterSession::~CConverterSession() = default;

bool CConverterSession::Connect(const QString& portName, int& status)
{
    // Set ahead of the steps, since the device failures below drop what Fail returns. Only the
    // missing port name replaces it, with ExitUsage.
    status = ExitDevice;
    if (portName.isEmpty()) {
        status = m_Ctx.Fail(ExitUsage, tr("Не задан порт (--port P)."));
        return false;
    }
    // Without a terminal m_Progress stays null, and the reads and the write then get a null
    // pointer for their progress.
    if (m_Ctx.errIsTerminal) {
        m_Progress = std::make_unique<CSessionProgress>(m_Ctx, portName);
        m_Progress->Show(ProvisionPhaseText(ProvisionPhase::Connecting));
    }
    const CResult opened = m_Port.Open(portName);
    // The connecting line is ended whether or not the port opened, before a failure message can be
    // printed.
    if (m_Progress)
        m_Progress->End();
    if (!opened || !m_Port.IsOpen()) {
        m_Ctx.Fail(ExitDevice, DeviceMessages::OpenFailed() + QStringLiteral(" ") +
                                   opened.Message() + QStringLiteral(": ") +
                                   PortStatusText::Reason(m_Port.OpenStatus()));
        return false;
    }
    if (const CResult timed = m_Port.SetTimeouts(kCliTimeoutMs); !timed) {
        m_Ctx.Fail(ExitDevice, timed);
        return false;
    }
    if (!ReadVersions(m_Port, m_DeviceVersion, m_LoaderVersion, m_Progress.get())) {
        m_Ctx.Fail(ExitDevice, WithLoss(DeviceMessages::VersionsFailed()));
        return false;
    }
    status = ExitOk;
    return true;
}

bool CConverterSession::Read(int& status)
{
    // The reports derive the sensor from the image they show.
    if (int sensorIndex = -1; !ReadImage(m_Port, m_DeviceVersion, m_LoaderVersion, m_ParamDevice,
                                         m_ParamWork, sensorIndex, {}, m_Progress.get())) {
        status = m_Ctx.Fail(ExitDevice, WithLoss(DeviceMessages::ImageReadFailed()));
        return false;
    }
    // The store is optional. What Keep returns is only shown: a copy that could not be kept does
    // not turn a good read into a failure.
    if (m_Ctx.store)
        m_Ctx.store->Keep(m_ParamDevice, IStore::Origin::Read).ShowTo(m_Ctx.reporter);
    status = ExitOk;
    return true;
}

bool CConverterSession::Write(const CParamDravo& work, bool verify, int& status)
{
    // The core's road: the converter on the port must still be the one that
    // was read, and the image must keep to that converter's own rules.
    SafeWrite::Request request;
    request.read = {m_Port.PortName(), m_DeviceVersion, m_LoaderVersion, m_ParamDevice};
    request.work = work;
    request.sensors = m_Ctx.sensors;
    request.copies = m_Ctx.store.get();
    request.verify = verify;
    const SafeWrite::Result r = SafeWrite::Write(m_Port, request, m_Progress.get());
    // A version of 0 in the result means none was obtained, so the known one stays: with 5 stored
    // and 0 returned, the NotWritten message still prints 5.
    m_DeviceVersion = r.deviceVersion ? r.deviceVersion : m_DeviceVersion;
    m_LoaderVersion = r.loaderVersion ? r.loaderVersion : m_LoaderVersion;
    if (r.check.ClearBand())
        m_Ctx.err << OneLine(r.check.text) << Qt::endl;
    for (const CResult& warning : r.warnings)
        warning.ShowTo(m_Ctx.reporter);
    // A write that sent nothing leaves m_ParamWork as it was.
    if (r.Sent())
        m_ParamWork = r.written;
    switch (r.outcome) {
    case SafeWrite::Outcome::Proved:
        // Only an image read back and proved replaces m_ParamDevice. After Unchecked it still
        // holds the earlier read.
        m_ParamDevice = r.back;
        m_Verified = 1;
        status = ExitOk;
        return true;
    case SafeWrite::Outcome::Unchecked:
        status = ExitOk;
        return true;
    case SafeWrite::Outcome::Refused:
        status = m_Ctx.Refuse(ExitCheck, SafeWrite::OutcomeMessage(r));
        return false;
    case SafeWrite::Outcome::NotWritten:
        // The converter's refusal in its own words, then what it means here.
        if (!r.refusal.isEmpty())
            m_Ctx.reporter.Report(QString(), r.refusal, CReporter::Kind::Error);
        status =
            m_Ctx.Fail(ExitDevice, WithLoss(DeviceMessages::ImageWriteFailed() +
                                            QStringLiteral(" DeviceVersion: %1, LoaderVersion: %2")
                                                .arg(m_DeviceVersion)
                                                .arg(m_LoaderVersion)));
        return false;
    case SafeWrite::Outcome::ReadBackFailed:
    case SafeWrite::Outcome::Differs:
        // A failed read-back counts as not verified, just like a mismatch. The outcomes below
        // share the message but leave m_Verified alone.
        m_Verified = 0;
        [[fallthrough]];
    case SafeWrite::Outcome::Interrupted:
    case SafeWrite::Outcome::Other:
    case SafeWrite::Outcome::Absent:
        break;
    }
    status = m_Ctx.Fail(ExitDevice, WithLoss(SafeWrite::OutcomeMessage(r)) + QLatin1Char(' ') +
                                        SafeWrite::OutcomeDetails(r));
    return false;
}

QString CConverterSession::WithLoss(const QString& message) const
{
    // Asked at the time of the failure, so the port's reason is added only when the port itself is
    // lost, not for an ordinary bad answer.
    return IsLost(m_Port) ? message + QLatin1Char(' ') + PortStatusText::Reason(m_Port.OpenStatus())
                          : message;
}
