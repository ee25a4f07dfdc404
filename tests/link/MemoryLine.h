#pragma once

// The converter on the other end of the line, in memory: the simulator's
// protocol core answers every request at once, so that the device
// operations' logic is tested without a pseudo-terminal and without waiting
// for a time-out.

#include "link/DeviceChannel.h"
#include "sim/SimDevice.h"

#include <QByteArray>

#include <optional>

// A request the converter does not answer (lost, muted, silent) leaves
// nothing to read: the read fails at once, as a real one fails on its
// time-out. `sim` may be replaced at any time, as a unit swapped on the cable.
class CMemoryLine final : public IDeviceChannel
{
public:
    explicit CMemoryLine(CSimDevice* device) : sim(device) {}
    bool IsOpen() const override { return true; }
    bool Write(const QByteArray& bytes) override
    {
        if (next && ++m_Writes > switchAfter)
            sim = next;
        // As the serial port does: what was left of the last reply is dropped.
        m_Pending.clear();
        for (char c : bytes)
            if (const std::optional<QByteArray> reply = sim->Receive(c))
                m_Pending += *reply;
        return true;
    }
    bool ReadExact(int count, QByteArray& out) override
    {
        out = m_Pending.left(count);
        m_Pending.remove(0, out.size());
        return out.size() == count;
    }
    CSimDevice* sim;
    // From request `switchAfter` + 1 on, `next` answers.
    CSimDevice* next = nullptr;
    int switchAfter = 0;

private:
    QByteArray m_Pending;
    int m_Writes = 0;
};
