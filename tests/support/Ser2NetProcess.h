#pragma once

#include <QMetaType>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One ser2net for a test: a serial device server on 127.0.0.1, on a free TCP
// port, in front of a device (a dravo-sim pseudo-terminal), started in the
// foreground with its own configuration file and stopped at the end.
//
//   Rfc2217  telnet(rfc2217): the client sets the line, purges the input
//   Raw      a raw TCP port, the line set by the server (9600n82)
//   Telnet   telnet without RFC 2217: refuses every line setting
//
// chardelay is off, as the README asks for a converter's short replies.
class CSer2NetProcess
{
public:
    enum class Mode
    {
        Rfc2217,
        Raw,
        Telnet,
    };

    CSer2NetProcess() = default;
    ~CSer2NetProcess() { Stop(); }
    CSer2NetProcess(const CSer2NetProcess&) = delete;
    CSer2NetProcess& operator=(const CSer2NetProcess&) = delete;

    // Where ser2net is, or empty when it is not installed (a test then skips
    // with Missing() as the reason).
    static QString Program();
    static QString Missing();

    // Starts ser2net in front of `device`; false, with `error`, when it did
    // not come up listening.
    bool Start(const QString& device, Mode mode, QString* error = nullptr);
    // More devices on one ser2net, one TCP port each (Ports(), Urls()): the
    // ports given, or free ones.
    bool Start(const QStringList& devices, Mode mode, QString* error = nullptr,
               const QList<quint16>& ports = {});

    quint16 Port(int i = 0) const { return m_Ports.value(i); }
    QList<quint16> Ports() const { return m_Ports; }
    // rfc2217://127.0.0.1:PORT or socket://127.0.0.1:PORT.
    QString Url(int i = 0) const;
    QStringList Urls() const;
    bool Running() const { return m_Process.state() != QProcess::NotRunning; }

    // SIGTERM and wait (ser2net closes its connections); SIGKILL if it does not end.
    void Stop();
    // SIGKILL: the connections are reset without a word.
    void Kill();

    // A TCP port on 127.0.0.1 that nothing listens on right now.
    static quint16 FreePort();

private:
    bool Listening() const;

    QProcess m_Process;
    QTemporaryDir m_Dir;
    Mode m_Mode = Mode::Rfc2217;
    QList<quint16> m_Ports;
};

Q_DECLARE_METATYPE(CSer2NetProcess::Mode)
