#pragma once

#include "IPort.h"
#include "PortStatus.h"
#include "Trace.h"
#include "model/Result.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSerialPort;

// The one connection to the converter: a serial port opened exclusively with
// the converter's fixed line settings (9600 8N2, DTR on, RTS only while
// sending), written a request at a time and read with one total time-out.
//
// The underlying QSerialPort is made by Open on the calling thread, so the
// port belongs to the thread that opened it: use and close it there.
class CSerialPort : public IPort
{
public:
    CSerialPort();
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // "None" succeeds and changes nothing; an open port is closed first.
    // A port that another program holds exclusively fails, even for root.
    // A failure's message names the port; m_OpenStatus says why. The kernel's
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
    PortStatus OpenStatus() const override { return m_OpenStatus; }
    LineFault LastFault() const override { return m_LastFault; }

    // Why the last Open failed (Free after one that succeeded).
    PortStatus m_OpenStatus;
    // Open looks into /proc for other holders; off when the caller has just done so.
    bool m_LookForHolders = true;
    QString m_PortName;

    int ReadTimeout() const { return m_ReadTimeoutMs; }
    int WriteTimeout() const { return m_WriteTimeoutMs; }

    // The write time-out that the first Write after SetTimeouts fixes for a
    // request of `count` characters at 9600 baud, 11 bits a character.
    static int WriteTimeoutFor(int count) { return count * 11000 / 9600 + 71; }

private:
    void RaiseRts(bool on);
    // What waits in Qt's buffer and the driver's, taken without waiting.
    QByteArray TakePending();
    Trace::ReadEnd ReadUntil(int count, QByteArray& out);

    std::unique_ptr<QSerialPort> m_Serial;
    int m_Fd = -1;
    int m_ReadTimeoutMs = 0;  // 0: a read takes only what has already arrived
    int m_WriteTimeoutMs = 0; // 0: the next Write fixes it from its length
    bool m_DriverRts = false; // the driver raises RTS while sending (RS-485 mode)
    bool m_ManualRts = false; // we raise RTS around every write
    bool m_Rs485Changed = false;
    bool m_OutputStalled = false; // the last Write's output did not leave in time
    LineFault m_LastFault = LineFault::None;
    QByteArray m_Rs485Saved; // the driver's RS-485 settings before Open, restored on Close
};

// Waits until `queued` (the bytes the driver still has to send) is 0, at
// most until `deadline`; false when it did not, or when `queued` cannot say
// (a negative count).
bool WaitForOutputDrained(const std::function<int()>& queued, const QDeadlineTimer& deadline);

// The serial ports to search: the system's, or, when patterns are given
// (--ports, globs), the matching paths in the order of the patterns. Names
// in natural order (ttyUSB2 before ttyUSB10), each pattern's matches apart.
// A pattern that is a port URL (rfc2217://, socket://) is taken as it is, in
// its place among the paths. Opens no port: the system's ports are read from sysfs.
QStringList GetPortList(const QStringList& patterns = {});
// Natural order of port names: runs of digits compare as numbers.
bool NaturalLess(const QString& a, const QString& b);
