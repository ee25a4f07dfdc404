#pragma once

#include "DeviceChannel.h"

#include <QString>
#include <QStringList>

#include <memory>

class QSerialPort;

// The one connection to the converter: a serial port opened exclusively with
// the converter's fixed line settings (9600 8N2, DTR on, RTS only while
// sending), written a request at a time and read with one total time-out.
class CSerialPort : public IDeviceChannel
{
public:
    CSerialPort();
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // "None" succeeds and changes nothing; an open port is closed first.
    bool Open(const QString& name);
    bool Close();
    // Read total time-out in ms; also makes the next Write fix the write time-out.
    bool SetTimeouts(int readTotalMs);

    bool IsOpen() const override;
    bool Write(const QByteArray& bytes) override;
    bool ReadExact(int count, QByteArray& out) override;

    QString m_LastError;
    QString m_PortName;
    bool m_Opened = false;

    int ReadTimeout() const { return m_ReadTimeoutMs; }
    int WriteTimeout() const { return m_WriteTimeoutMs; }

private:
    std::unique_ptr<QSerialPort> m_Serial;
    int m_ReadTimeoutMs = 0;
    int m_WriteTimeoutMs = 0; // 0: the next Write fixes it from its length
};

// The serial ports to search: the system's, in the system's order, or, when
// patterns are given (--ports, globs), the matching paths in the order of the
// patterns, each pattern's matches sorted by name.
QStringList GetPortList(const QStringList& patterns = {});
