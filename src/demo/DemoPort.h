#pragma once

#include "link/IPort.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

class CSimDevice;
class QLockFile;

// The demo converter's port (demo:): the simulator's converter answering in
// this process, as the one port interface promises. Paced, it keeps the time
// of the real line (9600 baud, 8N2: a request takes its time to leave, a reply
// arrives character by character, a read waits out its time-out); unpaced it
// answers at once. One program at a time has the converter, as one program at
// a time has a serial port: another gets it as busy, naming the holder. Open
// takes its image from the demo folder (a fresh converter's when there is none
// or it is damaged), and every block it stores is written back there at once,
// so that a demo write is there on the next start.
class CDemoPort final : public IPort
{
public:
    explicit CDemoPort(bool paced);
    ~CDemoPort() override;
    CDemoPort(const CDemoPort&) = delete;
    CDemoPort& operator=(const CDemoPort&) = delete;

    CResult Open(const QString& name) override;
    bool Close() override;
    CResult SetTimeouts(int readTotalMs) override;
    bool IsOpen() const override;
    bool Write(const QByteArray& bytes) override;
    bool ReadExact(int count, QByteArray& out) override;
    QString PortName() const override { return m_Name; }
    PortStatus OpenStatus() const override { return m_Status; }
    LineFault LastFault() const override { return m_Fault; }

    // Free, or busy with the program that has the converter.
    static PortStatus CheckAccess();

private:
    using Clock = std::chrono::steady_clock;
    // When the `n`-th character of the current reply has fully arrived.
    Clock::time_point Arrival(qsizetype n) const;
    void KeepImage();

    const bool m_Paced;
    QString m_Name;
    PortStatus m_Status;
    LineFault m_Fault = LineFault::None;
    std::unique_ptr<QLockFile> m_Lock;
    std::unique_ptr<CSimDevice> m_Device;
    int m_ReadTimeoutMs = 0;
    QByteArray m_Reply;    // the current reply, as the converter sent it
    qsizetype m_Taken = 0; // how much of it has been read
    Clock::time_point m_ReplyStart;
};
