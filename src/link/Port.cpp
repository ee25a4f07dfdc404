#include "Port.h"

#include "NetPort.h"
#include "PortAccess.h"
#include "PortKinds.h"
#include "PortUrl.h"
#include "SerialPort.h"

#include <QCoreApplication>

CPort::CPort(HolderLook look) : m_HolderLook(look) {}

CPort::~CPort() = default;

QString CPort::DemoOnlyText(const QString& name)
{
    return QCoreApplication::translate("Port", "Порт %1 в демонстрации не открывается.").arg(name);
}

CResult CPort::Open(const QString& name)
{
    if (name == QLatin1String("None"))
        return CResult();
    const std::optional<PortKinds::Kind> kind = PortKinds::Find(name);
    const QString kindId =
        kind ? kind->id : (IsPortUrl(name) ? QStringLiteral("network") : QStringLiteral(""));
    // A demo run reaches no other port: whatever it holds stays in the demo.
    if (const QString only = PortKinds::Only(); !only.isEmpty() && kindId != only) {
        if (m_Impl)
            m_Impl->Close();
        m_Impl.reset();
        m_Status = PortStatus();
        m_Status.state = PortState::DemoOnly;
        m_Status.name = name;
        return CResult::Failed(DemoOnlyText(name));
    }
    if (!m_Impl || kindId != m_Kind) {
        if (m_Impl)
            m_Impl->Close();
        if (kind)
            m_Impl = kind->make();
        else if (IsPortUrl(name))
            m_Impl = std::make_unique<CNetPort>();
        else
            m_Impl = std::make_unique<CSerialPort>(m_HolderLook);
        m_Kind = kindId;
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
        // Bytes of an earlier read must not pass for this one's.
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
    const QString only = PortKinds::Only();
    if (const std::optional<PortKinds::Kind> kind = PortKinds::Find(name);
        kind && (only.isEmpty() || kind->id == only))
        return kind->checkAccess(name);
    if (!only.isEmpty()) {
        PortStatus status;
        status.state = PortState::DemoOnly;
        status.name = name;
        return status;
    }
    return IsPortUrl(name) ? CNetPort::CheckAccess(name) : CheckPortAccess(name);
}
