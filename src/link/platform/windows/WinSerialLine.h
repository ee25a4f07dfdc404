#pragma once

#include "link/platform/SerialLine.h"

#include <QByteArray>

// A local serial port on Windows in the plain Win32 style, which every
// serial driver and Wine take alike: CreateFileW on \\.\COMn without
// sharing and without overlapped I/O, the DCB of the line settings,
// SetupComm(4096, 4096), COMMTIMEOUTS with the read total time-out and a
// per-write one, PurgeComm before each request, and ReadFile of the exact
// count the reply has. Every call returns within its time-out: the driver
// keeps it. (Overlapped waits for incoming data never complete under Wine.)
class CWinSerialLine final : public ISerialLine
{
public:
    CWinSerialLine() = default;
    ~CWinSerialLine() override;
    CWinSerialLine(const CWinSerialLine&) = delete;
    CWinSerialLine& operator=(const CWinSerialLine&) = delete;

    Opened Open(const QString& name, const Options& options, PortStatus& refused) override;
    void Close() override;
    bool IsOpen() const override;
    bool SetReadTimeout(int readTotalMs) override;
    Rts RtsControl() const override { return m_Rts; }
    void SetRts(bool on) override;
    QByteArray TakePending() override;
    void DiscardInput() override;
    bool Send(const QByteArray& bytes, const QDeadlineTimer& deadline) override;
    int Queued() override;
    void DiscardOutput() override;
    Trace::ReadEnd Read(int count, QByteArray& out, const QDeadlineTimer& deadline) override;

private:
    // The line settings of the converter, with RTS left to the driver when
    // it takes that; which one it took in m_Rts.
    bool ApplyLineSettings();
    // The driver's read and write total time-outs, set only when they change.
    bool UseTimeouts(unsigned long readMs, unsigned long writeMs);

    void* m_Handle = nullptr; // the port's HANDLE; nullptr when closed
    void* m_Holder = nullptr; // the named object that says we hold it
    Rts m_Rts = Rts::None;
    unsigned long m_ReadMs = 0;
    unsigned long m_WriteMs = 0;
};
