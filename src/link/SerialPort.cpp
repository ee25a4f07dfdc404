#include "SerialPort.h"

#include "LineSettings.h"
#include "OutputDrain.h"
#include "Trace.h"
#include "platform/SerialLine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

CSerialPort::CSerialPort(HolderLook look) : m_Line(MakeSerialLine()), m_HolderLook(look) {}

CSerialPort::~CSerialPort()
{
    Close();
}

bool CSerialPort::IsOpen() const
{
    return m_Line->IsOpen();
}

CResult CSerialPort::Open(const QString& name)
{
    if (name == QLatin1String("None"))
        return CResult();
    Close();
    m_OpenStatus = PortStatus();

    ISerialLine::Options options;
    // The line is half-duplex: RTS goes up only while a request is on it, so
    // that the converter's reply finds the line free. The driver's RS-485
    // mode does that by itself, but on some boards it also switches the line
    // driver and silences an RS-232 converter: only when asked for.
    options.driverRts = LineSettings::Current().kernelRs485;
    options.lookForHolders = m_HolderLook == HolderLook::Look;
    PortStatus refused;
    switch (m_Line->Open(name, options, refused)) {
    case ISerialLine::Opened::Yes:
        break;
    case ISerialLine::Opened::Refused:
        m_OpenStatus = refused;
        // The hint fits the name as it was given (ttyUSB0, COM1), not the path it led to.
        if (refused.state == PortState::NotFound)
            m_OpenStatus.name = name;
        Trace::Note(name, QCoreApplication::translate("Trace", "не открыт: ") +
                              PortStatusText::Short(refused));
        return CResult::Failed(
            QCoreApplication::translate("SerialPort", "Ошибка oткрытия порта <%1>").arg(name));
    case ISerialLine::Opened::SettingsRefused:
        return FailedSetUp(
            QCoreApplication::translate("SerialPort", "Ошибка установки параметров порта <%1>")
                .arg(name));
    case ISerialLine::Opened::BuffersRefused:
        return FailedSetUp(QCoreApplication::translate(
                               "SerialPort", "Ошибка настройки буфера приёма/передачи <%1>")
                               .arg(name));
    }

    m_PortName = name;
    m_OpenStatus.state = PortState::Free;
    m_LastFault = LineFault::None;
    Trace::Note(name, QCoreApplication::translate("Trace", "открыт"));
    return CResult();
}

CResult CSerialPort::FailedSetUp(const QString& error)
{
    m_OpenStatus.state = PortState::Failed;
    m_OpenStatus.systemError = error;
    return CResult::Failed(error);
}

bool CSerialPort::Close()
{
    m_Line->Close();
    m_PortName.clear();
    return true;
}

CResult CSerialPort::SetTimeouts(int readTotalMs)
{
    if (!IsOpen())
        return CResult::Failed();
    if (readTotalMs < 0 || !m_Line->SetReadTimeout(readTotalMs)) {
        const QString error =
            QCoreApplication::translate("SerialPort", "Ошибка установки тайм-аутов <%1>")
                .arg(m_PortName);
        Close();
        return CResult::Failed(error);
    }
    m_ReadTimeoutMs = readTotalMs;
    m_WriteTimeoutMs = 0;
    return CResult();
}

bool CSerialPort::Write(const QByteArray& bytes)
{
    if (!IsOpen())
        return false;
    if (m_WriteTimeoutMs == 0)
        m_WriteTimeoutMs = WriteTimeoutFor(int(bytes.size()));

    // A late or surplus reply to an earlier request must never become part
    // of the reply to this one: it is dropped, and the trace shows it, so
    // that a slow converter does not look dead.
    if (Trace::Enabled())
        Trace::Discarded(m_PortName, m_Line->TakePending());
    m_Line->DiscardInput();

    const QDeadlineTimer deadline(m_WriteTimeoutMs);
    const bool ourRts = m_Line->RtsControl() == ISerialLine::Rts::Ours;
    if (ourRts)
        m_Line->SetRts(true);
    bool ok = m_Line->Send(bytes, deadline);
    bool stalled = false;
    if (ourRts) {
        // RTS may drop only after the last stop bit has left the line. An
        // adapter that stopped taking data would make that wait endless: it
        // is bounded by the write time-out, and what did not leave is dropped.
        if (ok && !WaitForOutputDrained([this] { return m_Line->Queued(); }, deadline)) {
            m_Line->DiscardOutput();
            ok = false;
            stalled = true;
            Trace::Note(m_PortName, QCoreApplication::translate(
                                        "Trace", "вывод не ушёл в линию за %1 мс: адаптер не "
                                                 "принимает данные, вывод сброшен")
                                        .arg(m_WriteTimeoutMs));
        }
        m_Line->SetRts(false);
    }
    Trace::Sent(m_PortName, bytes, ok);
    m_LastFault = ok ? LineFault::None : (stalled ? LineFault::Stalled : LineFault::Gone);
    return ok;
}

bool CSerialPort::ReadExact(int count, QByteArray& out)
{
    out.clear();
    if (!IsOpen() || count < 0)
        return false;
    const Trace::ReadEnd end = m_Line->Read(count, out, QDeadlineTimer(m_ReadTimeoutMs));
    Trace::Received(m_PortName, out, count, end);
    switch (end) {
    case Trace::ReadEnd::Complete:
        m_LastFault = LineFault::None;
        break;
    case Trace::ReadEnd::TimedOut:
        m_LastFault = LineFault::Silent;
        break;
    case Trace::ReadEnd::PortError:
        m_LastFault = LineFault::Gone;
        break;
    }
    return end == Trace::ReadEnd::Complete;
}
