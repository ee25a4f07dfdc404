#include "ConverterSession.h"

#include "CliContext.h"

#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/SafeWrite.h"

namespace {
// The read time-out of every command that works on one converter.
constexpr int kCliTimeoutMs = 500;

} // namespace

CConverterSession::CConverterSession(CliContext& ctx) : m_Ctx(ctx) {}

bool CConverterSession::Connect(const QString& portName, int& status)
{
    status = ExitDevice;
    if (portName.isEmpty()) {
        status = m_Ctx.Fail(ExitUsage, tr("Не задан порт (--port P)."));
        return false;
    }
    if (const CResult opened = m_Port.Open(portName); !opened || !m_Port.IsOpen()) {
        m_Ctx.Fail(ExitDevice, DeviceMessages::OpenFailed() + QStringLiteral(" ") +
                                   opened.Message() + QStringLiteral(": ") +
                                   PortStatusText::Reason(m_Port.m_OpenStatus));
        return false;
    }
    if (const CResult timed = m_Port.SetTimeouts(kCliTimeoutMs); !timed) {
        m_Ctx.Fail(ExitDevice, timed);
        return false;
    }
    if (!ReadVersions(m_Port, m_DeviceVersion, m_LoaderVersion, nullptr)) {
        m_Ctx.Fail(ExitDevice, DeviceMessages::VersionsFailed());
        return false;
    }
    status = ExitOk;
    return true;
}

bool CConverterSession::Read(int& status)
{
    // The reports derive the sensor from the image they show.
    if (int sensorIndex = -1; !ReadImage(m_Port, m_DeviceVersion, m_LoaderVersion, m_ParamDevice,
                                         m_ParamWork, sensorIndex, {}, nullptr)) {
        status = m_Ctx.Fail(ExitDevice, DeviceMessages::ImageReadFailed());
        return false;
    }
    m_Ctx.backups.Keep(m_ParamDevice, CBackupStore::Origin::Read).ShowTo(m_Ctx.reporter);
    status = ExitOk;
    return true;
}

bool CConverterSession::Write(const CParamDravo& work, bool verify, int& status)
{
    // The converter on the port must still be the one that was read: its own
    // bytes are in `work`.
    const CReadConverter read{m_Port.m_PortName, m_DeviceVersion, m_LoaderVersion, m_ParamDevice};
    const SafeWrite::Found found = SafeWrite::Identify(m_Port, read, {}, nullptr);
    if (found.identity != SafeWrite::Identity::Same) {
        status =
            m_Ctx.Fail(ExitDevice, found.identity == SafeWrite::Identity::Other
                                       ? DeviceMessages::OtherConverterRefused(
                                             read.port, found.deviceVersion, found.loaderVersion)
                                       : DeviceMessages::ImageWriteFailed());
        return false;
    }
    CParamDravo back;
    QList<int> differ;
    const CResultOf<SafeWrite::Proof> written = SafeWrite::WriteAndProve(
        m_Port, m_DeviceVersion, m_LoaderVersion, work, verify, back, differ, nullptr);
    // The converter's refusal in its own words, then what it means here.
    written.ShowTo(m_Ctx.reporter);
    const SafeWrite::Proof proof = written.Value();
    switch (proof) {
    case SafeWrite::Proof::NotWritten:
        status = m_Ctx.Fail(ExitDevice, DeviceMessages::ImageWriteFailed() +
                                            QStringLiteral(" DeviceVersion: %1, LoaderVersion: %2")
                                                .arg(m_DeviceVersion)
                                                .arg(m_LoaderVersion));
        return false;
    case SafeWrite::Proof::ReadBackFailed:
    case SafeWrite::Proof::Differs:
        m_ParamWork = work;
        m_Verified = 0;
        status = m_Ctx.Fail(ExitDevice, SafeWrite::ProofMessage(proof, differ));
        return false;
    case SafeWrite::Proof::Unchecked:
        m_ParamWork = work;
        status = ExitOk;
        return true;
    case SafeWrite::Proof::Proved:
        break;
    }
    m_ParamWork = work;
    m_ParamDevice = back;
    m_Verified = 1;
    m_Ctx.backups.Keep(back, CBackupStore::Origin::Written).ShowTo(m_Ctx.reporter);
    status = ExitOk;
    return true;
}
