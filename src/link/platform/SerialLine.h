#pragma once

#include "link/PortStatus.h"
#include "link/Trace.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>

// The system's side of a local serial port: the device opened exclusively
// with the converter's line settings (9600 baud, 8 data bits, no parity,
// 2 stop bits, no flow control, DTR on), bytes written and read within the
// deadlines given. What is the same on every system (the time-outs, RTS
// around each request, the trace, the port's states) is CSerialPort's; this
// is what differs: termios and QSerialPort on Linux, CreateFileW, the DCB,
// COMMTIMEOUTS and PurgeComm on Windows. Belongs to the thread that opened it.
class ISerialLine
{
public:
    struct Options
    {
        // The driver may be asked to raise RTS itself while sending: the
        // kernel's RS-485 mode only with --rs485, since on some boards it
        // also switches the line driver. A system whose drivers toggle RTS
        // harmlessly (RTS_CONTROL_TOGGLE) may ask them regardless. Where the
        // driver does not take it, RTS is ours to raise.
        bool driverRts = false;
        // Look for other holders of the port before taking it; off when the
        // caller has just done so.
        bool lookForHolders = true;
    };

    // How an open ended.
    enum class Opened
    {
        Yes,
        Refused,         // not opened; the status says why
        SettingsRefused, // opened, but the line settings were refused
        BuffersRefused,  // opened, but the driver's buffers could not be set
    };

    // Who raises RTS while a request is sent.
    enum class Rts
    {
        Driver, // the driver itself (RS-485 mode, RTS_CONTROL_TOGGLE)
        Ours,   // we raise it around each write (SetRts)
        None,   // nobody: a line without modem lines (a pseudo-terminal)
    };

    virtual ~ISerialLine() = default;

    // Opens the device named `name` (a path or a bare device name); a line
    // that was open is closed first. Anything but Yes leaves it closed, and
    // Refused fills `refused` with the port's state (Busy, NoPermission,
    // Vanished, NotSerial, Failed).
    virtual Opened Open(const QString& name, const Options& options, PortStatus& refused) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // The read total time-out, for a system whose driver keeps one
    // (COMMTIMEOUTS); every read also has its own deadline. False when the
    // driver no longer answers (a device gone away).
    virtual bool SetReadTimeout(int readTotalMs) = 0;

    virtual Rts RtsControl() const = 0;
    // Raises or drops RTS; meaningful only where RtsControl() is Ours.
    virtual void SetRts(bool on) = 0;

    // What waits in the driver and our buffers, taken without waiting (so
    // that the trace can show a late reply as it is dropped).
    virtual QByteArray TakePending() = 0;
    // Drops whatever input waits: the next read starts with the reply to
    // the next request.
    virtual void DiscardInput() = 0;

    // Hands all of `bytes` to the driver by `deadline`; false when it did
    // not, or the device is gone. A hang-up is an error at once, not a wait.
    virtual bool Send(const QByteArray& bytes, const QDeadlineTimer& deadline) = 0;
    // The bytes the driver still has to put on the line; -1 when it cannot say.
    virtual int Queued() = 0;
    // Drops what the driver still has to send.
    virtual void DiscardOutput() = 0;

    // Reads exactly `count` bytes into `out` by `deadline`. A surplus stays
    // in the driver. A device that went away ends the read at once
    // (PortError), not at the deadline.
    virtual Trace::ReadEnd Read(int count, QByteArray& out, const QDeadlineTimer& deadline) = 0;
};

// The line of this system, closed.
std::unique_ptr<ISerialLine> MakeSerialLine();
