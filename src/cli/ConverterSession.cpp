#include "ConverterSession.h"

#include "CliContext.h"

#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"

#include <QStringList>

namespace {
// The read time-out of every command that works on one converter.
constexpr int kCliTimeoutMs = 500;

} // namespace

CConverterSession::CConverterSession(CliContext& ctx) : m_Ctx(ctx) {}

bool CConverterSession::Connect(const QString& portName, int& status)
{
    status = ExitDevice;
    if (portName.isEmpty()) {
        status = m_Ctx.Fail(ExitUsage, QStringLiteral("Не задан порт (--port P)."));
        return false;
    }
    if (!m_Port.Open(portName) || !m_Port.IsOpen()) {
        m_Ctx.Fail(ExitDevice,
                   DeviceMessages::OpenFailed() + QStringLiteral(" ") + m_Port.m_LastError +
                       QStringLiteral(": ") + PortStatusText::Reason(m_Port.m_OpenStatus));
        return false;
    }
    if (!m_Port.SetTimeouts(kCliTimeoutMs)) {
        m_Ctx.Fail(ExitDevice, m_Port.m_LastError);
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
    if (!ReadImage(m_Port, m_DeviceVersion, m_LoaderVersion, m_ParamDevice, m_ParamWork,
                   m_SensorIndex, m_Ctx.sensors, nullptr)) {
        status = m_Ctx.Fail(ExitDevice, DeviceMessages::ImageReadFailed());
        return false;
    }
    status = ExitOk;
    return true;
}

bool CConverterSession::Write(const CParamDravo& work, bool verify, int& status)
{
    if (!WriteImage(m_Port, m_DeviceVersion, m_LoaderVersion, work, nullptr, m_Ctx.reporter)) {
        status = m_Ctx.Fail(ExitDevice, DeviceMessages::ImageWriteFailed() +
                                            QStringLiteral(" DeviceVersion: %1, LoaderVersion: %2")
                                                .arg(m_DeviceVersion)
                                                .arg(m_LoaderVersion));
        return false;
    }
    m_ParamWork = work;
    if (!verify) {
        status = ExitOk;
        return true;
    }
    // What the converter holds now, read back block by block.
    CParamDravo back;
    CParamDravo backWork;
    int backIndex = -1;
    if (!ReadImage(m_Port, m_DeviceVersion, m_LoaderVersion, back, backWork, backIndex,
                   m_Ctx.sensors, nullptr)) {
        m_Verified = 0;
        status = m_Ctx.Fail(ExitDevice, QStringLiteral("Образ записан, но проверка не удалась: ") +
                                            DeviceMessages::ImageReadFailed());
        return false;
    }
    QStringList differ;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (back.m_Data[i] != work.m_Data[i])
            differ << QString::number(i);
    m_ParamDevice = back;
    if (!differ.isEmpty()) {
        m_Verified = 0;
        status = m_Ctx.Fail(
            ExitDevice,
            QStringLiteral("Проверка записи: прибор содержит другие байты по смещениям %1")
                .arg(differ.join(QLatin1Char(','))));
        return false;
    }
    m_Verified = 1;
    status = ExitOk;
    return true;
}
