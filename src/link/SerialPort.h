#pragma once

#include "IPort.h"
#include "PortStatus.h"
#include "model/Result.h"

#include <QString>

#include <memory>

class ISerialLine;

// The one connection to the converter: a serial port opened exclusively with
// the converter's fixed line settings (9600 8N2, DTR on, RTS only while
// sending), written a request at a time and read with one total time-out.
// What the system does is the line's (platform/SerialLine.h); the time-outs,
// RTS around each request and the trace are the same everywhere and kept here.
//
// The line is opened on the calling thread, so the port belongs to the
// thread that opened it: use and close it there.
class CSerialPort : public IPort
{
public:
    explicit CSerialPort(HolderLook look = HolderLook::Look);
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // "None" succeeds and changes nothing; an open port is closed first.
    // A port that another program holds exclusively fails, even for root.
    // A failure's message names the port; OpenStatus says why. The kernel's
    // RS-485 mode is used when LineSettings ask for it (--rs485).
    CResult Open(const QString& name) override;
    bool Close() override;
    // Read total time-out in ms; also makes the next Write fix the write time-out.
    // Fails without a message on a closed port, and with one when the device
    // no longer answers to line control (then the port ends closed).
    CResult SetTimeouts(int readTotalMs) override;

    bool IsOpen() const override;
    bool Write(const QByteArray& bytes) override;
    bool ReadExact(int count, QByteArray& out) override;
    QString PortName() const override { return m_PortName; }
    // Why the last Open failed (Free after one that succeeded).
    PortStatus OpenStatus() const override { return m_OpenStatus; }
    LineFault LastFault() const override { return m_LastFault; }

    int ReadTimeout() const { return m_ReadTimeoutMs; }
    int WriteTimeout() const { return m_WriteTimeoutMs; }

    // The write time-out that the first Write after SetTimeouts fixes for a
    // request of `count` characters at 9600 baud, 11 bits a character.
    static int WriteTimeoutFor(int count) { return count * 11000 / 9600 + 71; }

private:
    // The line opened but could not be set up (and is closed again).
    CResult FailedSetUp(const QString& error);

    std::unique_ptr<ISerialLine> m_Line;
    HolderLook m_HolderLook;
    PortStatus m_OpenStatus;
    QString m_PortName;
    int m_ReadTimeoutMs = 0;  // 0: a read takes only what has already arrived
    int m_WriteTimeoutMs = 0; // 0: the next Write fixes it from its length
    LineFault m_LastFault = LineFault::None;
};
