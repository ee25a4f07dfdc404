#pragma once

#include "link/platform/SerialLine.h"

#include <QByteArray>

#include <memory>

class QSerialPort;

// A local serial port on Linux: QSerialPort for the open and the line
// settings, the descriptor itself for what QSerialPort cannot bound or tell
// (exclusive use even against root, the output queue, the RS-485 mode,
// non-blocking reads and writes with a deadline).
class CLinuxSerialLine final : public ISerialLine
{
public:
    CLinuxSerialLine();
    ~CLinuxSerialLine() override;
    CLinuxSerialLine(const CLinuxSerialLine&) = delete;
    CLinuxSerialLine& operator=(const CLinuxSerialLine&) = delete;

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
    // Whether the driver took the RS-485 mode with RTS raised while sending.
    bool EnableDriverRts();

    std::unique_ptr<QSerialPort> m_Serial;
    int m_Fd = -1;
    Rts m_Rts = Rts::None;
    bool m_Rs485Changed = false;
    QByteArray m_Rs485Saved; // the driver's RS-485 settings before Open, restored on Close
};
