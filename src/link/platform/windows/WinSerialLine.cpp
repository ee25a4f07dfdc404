#include "WinSerialLine.h"

#include "ComNames.h"

#include <QLoggingCategory>

#include <windows.h>

Q_LOGGING_CATEGORY(lcSerial, "dravo.link.serial", QtWarningMsg)

namespace {

constexpr DWORD kBaudRate = 9600;
constexpr DWORD kDriverBuffer = 4096;
// More than any reply at a time, so that TakePending never loops long.
constexpr DWORD kPendingChunk = 4096;

HANDLE Native(void* handle)
{
    return static_cast<HANDLE>(handle);
}

// A time-out of the driver: at least 1 ms, since 0 means "none" to it (a
// read or write that waits for ever); a deadline of for ever (-1) the
// longest one it takes.
DWORD DriverMs(qint64 remaining)
{
    return remaining < 0 ? MAXDWORD - 1 : DWORD(qBound<qint64>(1, remaining, MAXDWORD - 1));
}

} // namespace

std::unique_ptr<ISerialLine> MakeSerialLine()
{
    return std::make_unique<CWinSerialLine>();
}

CWinSerialLine::~CWinSerialLine()
{
    Close();
}

bool CWinSerialLine::IsOpen() const
{
    return m_Handle != nullptr;
}

ISerialLine::Opened CWinSerialLine::Open(const QString& name, const Options&, PortStatus& refused)
{
    Close();
    // No sharing: a port another program has open refuses us, and while we
    // hold it nobody else gets it. Synchronous: every call returns within
    // the driver's time-outs.
    const std::wstring path = ComNames::DevicePath(name);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        refused = ComNames::StatusOfOpenError(GetLastError(), name);
        return Opened::Refused;
    }
    // Windows' drivers refuse a second open; Wine does not, so our programs
    // also mark a port they hold with a named object, and a port marked so
    // is busy even there.
    const std::wstring holder = ComNames::HolderObject(name);
    HANDLE mark = CreateEventW(nullptr, TRUE, FALSE, holder.c_str());
    if (mark && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mark);
        CloseHandle(h);
        refused = ComNames::StatusOfOpenError(ERROR_ACCESS_DENIED, name);
        return Opened::Refused;
    }
    m_Holder = mark;
    DCB probe{};
    probe.DCBlength = sizeof probe;
    // A device that takes no line settings at all (a printer port, NUL) is
    // no serial port: nothing of it is touched.
    if (GetFileType(h) != FILE_TYPE_CHAR || !GetCommState(h, &probe)) {
        CloseHandle(h);
        if (m_Holder)
            CloseHandle(Native(m_Holder));
        m_Holder = nullptr;
        refused = PortStatus();
        refused.state = PortState::NotSerial;
        return Opened::Refused;
    }
    m_Handle = h;
    PurgeComm(h, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    if (!ApplyLineSettings()) {
        Close();
        return Opened::SettingsRefused;
    }
    if (!SetupComm(h, kDriverBuffer, kDriverBuffer)) {
        Close();
        return Opened::BuffersRefused;
    }
    COMMTIMEOUTS timeouts{};
    if (GetCommTimeouts(h, &timeouts)) {
        m_ReadMs = timeouts.ReadTotalTimeoutConstant;
        m_WriteMs = timeouts.WriteTotalTimeoutConstant;
    }
    return Opened::Yes;
}

bool CWinSerialLine::ApplyLineSettings()
{
    HANDLE h = Native(m_Handle);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(h, &dcb);
    dcb.BaudRate = kBaudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fAbortOnError = FALSE;
    // The line is half-duplex: RTS is up only while a request leaves, so
    // that the reply finds the line free. Where the driver does that itself
    // (RTS_CONTROL_TOGGLE) it is exact to the last stop bit; many USB
    // drivers, and Wine on a pseudo-terminal, refuse it, and then we raise
    // and drop RTS around each write.
    dcb.fRtsControl = RTS_CONTROL_TOGGLE;
    if (SetCommState(h, &dcb)) {
        m_Rts = Rts::Driver;
        return true;
    }
    qCDebug(lcSerial, "RTS_CONTROL_TOGGLE refused (error %lu): RTS raised around each write",
            GetLastError());
    bool set = false;
    for (const DWORD rts : {DWORD(RTS_CONTROL_DISABLE), DWORD(RTS_CONTROL_ENABLE)}) {
        dcb.fRtsControl = rts;
        if (SetCommState(h, &dcb)) {
            set = true;
            break;
        }
    }
    if (!set)
        return false;
    // A line without modem lines (a pseudo-terminal under Wine) takes no RTS
    // at all: nobody raises it, as on Linux.
    m_Rts = EscapeCommFunction(h, CLRRTS) ? Rts::Ours : Rts::None;
    return true;
}

void CWinSerialLine::Close()
{
    if (m_Handle)
        CloseHandle(Native(m_Handle));
    m_Handle = nullptr;
    if (m_Holder)
        CloseHandle(Native(m_Holder));
    m_Holder = nullptr;
    m_Rts = Rts::None;
    m_ReadMs = 0;
    m_WriteMs = 0;
}

bool CWinSerialLine::UseTimeouts(unsigned long readMs, unsigned long writeMs)
{
    if (readMs == m_ReadMs && writeMs == m_WriteMs)
        return true;
    // The read total time-out alone bounds a read: no interval time-out, no
    // per-byte part. The "return at once" form (MAXDWORD interval) is never
    // used: under Wine such a read never completes.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 0;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = readMs;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = writeMs;
    if (!SetCommTimeouts(Native(m_Handle), &timeouts))
        return false;
    m_ReadMs = readMs;
    m_WriteMs = writeMs;
    return true;
}

bool CWinSerialLine::SetReadTimeout(int readTotalMs)
{
    if (!m_Handle)
        return false;
    // The read total time-out, and the write one cleared until the next
    // request fixes it. A device gone away no longer takes them.
    m_ReadMs = m_WriteMs = MAXDWORD;
    return UseTimeouts(DriverMs(readTotalMs), 0);
}

void CWinSerialLine::SetRts(bool on)
{
    if (m_Rts == Rts::Ours)
        EscapeCommFunction(Native(m_Handle), on ? SETRTS : CLRRTS);
}

QByteArray CWinSerialLine::TakePending()
{
    QByteArray pending;
    // Only what the driver says it holds: a read of that many returns at
    // once under the read time-out in force.
    for (int round = 0; round < 4; ++round) {
        DWORD errors = 0;
        COMSTAT stat{};
        if (!ClearCommError(Native(m_Handle), &errors, &stat) || stat.cbInQue == 0)
            break;
        const DWORD want = qMin<DWORD>(stat.cbInQue, kPendingChunk);
        const qsizetype have = pending.size();
        pending.resize(have + qsizetype(want));
        DWORD got = 0;
        const bool ok = ReadFile(Native(m_Handle), pending.data() + have, want, &got, nullptr);
        pending.resize(have + qsizetype(got));
        if (!ok || got == 0)
            break;
    }
    return pending;
}

void CWinSerialLine::DiscardInput()
{
    PurgeComm(Native(m_Handle), PURGE_RXABORT | PURGE_RXCLEAR);
}

bool CWinSerialLine::Send(const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    const qint64 remaining = deadline.remainingTime();
    if (remaining == 0 || !UseTimeouts(m_ReadMs, DriverMs(remaining)))
        return false;
    PurgeComm(Native(m_Handle), PURGE_TXCLEAR);
    DWORD written = 0;
    // A device gone away fails the write at once; one that stopped taking
    // data fails it at the write time-out.
    return WriteFile(Native(m_Handle), bytes.constData(), DWORD(bytes.size()), &written, nullptr) &&
           written == DWORD(bytes.size());
}

int CWinSerialLine::Queued()
{
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(Native(m_Handle), &errors, &stat))
        return -1;
    return int(qMin<DWORD>(stat.cbOutQue, INT_MAX));
}

void CWinSerialLine::DiscardOutput()
{
    PurgeComm(Native(m_Handle), PURGE_TXABORT | PURGE_TXCLEAR);
}

Trace::ReadEnd CWinSerialLine::Read(int count, QByteArray& out, const QDeadlineTimer& deadline)
{
    out.clear();
    out.resize(count);
    qsizetype have = 0;
    while (have < count) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0) {
            out.resize(have);
            return Trace::ReadEnd::TimedOut;
        }
        // One ReadFile of the whole count, bounded by the read total
        // time-out; only a read the driver ended early (its time-out rounds
        // its own way) is followed by another for what is missing.
        if (!UseTimeouts(DriverMs(remaining), m_WriteMs)) {
            out.resize(have);
            return Trace::ReadEnd::PortError;
        }
        DWORD got = 0;
        if (!ReadFile(Native(m_Handle), out.data() + have, DWORD(count - have), &got, nullptr)) {
            // A device that went away ends the read at once.
            out.resize(have);
            return Trace::ReadEnd::PortError;
        }
        have += qsizetype(got);
        if (got == 0 && deadline.hasExpired())
            break;
    }
    out.resize(have);
    return have == count ? Trace::ReadEnd::Complete : Trace::ReadEnd::TimedOut;
}
