#include "Port.h"

#include "NetPort.h"
#include "PortAccess.h"
#include "PortUrl.h"
#include "SerialPort.h"

CPort::CPort(HolderLook look) : m_HolderLook(look) {}

CPort::~CPort() = default;

CResult CPort::Open(const QString& name)
{
    if (name == QLatin1String("None"))
        return CResult();
    const bool network = IsPortUrl(name);
    if (!m_Impl || network != m_Network) {
        if (m_Impl)
            m_Impl->Close();
        if (network)
            m_Impl = std::make_unique<CNetPort>();
        else
            m_Impl = std::make_unique<CSerialPort>(m_HolderLook);
        m_Network = network;
    }
    return m_Impl->Open(name);
}

bool CPort::Close()
{
    return m_Impl ? m_Impl->Close() : true;
}

CResult CPort::SetTimeouts(int readTotalMs)
{
    return m_Impl ? m_Impl->SetTimeouts(readTotalMs) : CResult::Failed();
}

bool CPort::IsOpen() const
{
    return m_Impl && m_Impl->IsOpen();
}

bool CPort::Write(const QByteArray& bytes)
{
    return m_Impl && m_Impl->Write(bytes);
}

bool CPort::ReadExact(int count, QByteArray& out)
{
    if (!m_Impl) {
        out.clear();
        return false;
    }
    return m_Impl->ReadExact(count, out);
}

QString CPort::PortName() const
{
    return m_Impl ? m_Impl->PortName() : QString();
}

PortStatus CPort::OpenStatus() const
{
    return m_Impl ? m_Impl->OpenStatus() : m_Status;
}

IDeviceChannel::LineFault CPort::LastFault() const
{
    return m_Impl ? m_Impl->LastFault() : LineFault::None;
}

PortStatus CPort::CheckAccess(const QString& name)
{
    return IsPortUrl(name) ? CNetPort::CheckAccess(name) : CheckPortAccess(name);
}
