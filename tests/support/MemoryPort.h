#pragma once

// Ports in memory, each with a simulated converter on it: the simulator's
// protocol core answers every request at once, so that the converter session
// and the window's flow run without a pseudo-terminal and without waiting
// for a time-out. A request the converter does not answer leaves nothing to
// read: the read fails at once, as a real one fails on its time-out.

#include "link/IPort.h"
#include "sim/SimDevice.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class CMemoryPort final : public IPort
{
public:
    // The converter on `name`; null: the port is there, nothing on it.
    // A name never set is a port that does not exist.
    void Plug(const QString& name, CSimDevice* device) { m_Devices.insert(name, device); }
    void Unplug(const QString& name) { m_Devices.remove(name); }

    CResult Open(const QString& name) override
    {
        Close();
        if (!m_Devices.contains(name)) {
            m_Status = PortStatus{};
            m_Status.state = PortState::NotFound;
            m_Status.name = name;
            return CResult::Failed(QStringLiteral("Ошибка oткрытия порта <%1>").arg(name));
        }
        m_Name = name;
        m_Status = PortStatus{};
        m_Status.state = PortState::Free;
        m_Fault = LineFault::None;
        ++opens;
        return CResult();
    }
    bool Close() override
    {
        m_Name.clear();
        m_Pending.clear();
        return true;
    }
    CResult SetTimeouts(int) override { return IsOpen() ? CResult() : CResult::Failed(); }
    bool IsOpen() const override { return !m_Name.isEmpty(); }
    bool Write(const QByteArray& bytes) override
    {
        if (!IsOpen())
            return false;
        ++writes;
        m_Pending.clear();
        // The converter may have been taken away since the port was opened.
        CSimDevice* device = m_Devices.value(m_Name, nullptr);
        if (device)
            for (char c : bytes)
                if (const std::optional<QByteArray> reply = device->Receive(c))
                    m_Pending += *reply;
        return true;
    }
    bool ReadExact(int count, QByteArray& out) override
    {
        out = m_Pending.left(count);
        m_Pending.remove(0, out.size());
        m_Fault = out.size() == count ? LineFault::None : LineFault::Silent;
        return out.size() == count;
    }
    QString PortName() const override { return m_Name; }
    PortStatus OpenStatus() const override { return m_Status; }
    LineFault LastFault() const override { return m_Fault; }

    int opens = 0;
    int writes = 0;

private:
    QHash<QString, CSimDevice*> m_Devices;
    QString m_Name;
    QByteArray m_Pending;
    PortStatus m_Status;
    LineFault m_Fault = LineFault::None;
};
