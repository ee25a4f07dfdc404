#include "SerialPort.h"

#include "LineSettings.h"
#include "PortUrl.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QThread>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <glob.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSerial, "dravo.link.serial", QtWarningMsg)

namespace {

constexpr int kBaudRate = 9600;
// More than any reply; what a line sends between operations beyond it waits
// in the driver, which drops it when full.
constexpr qint64 kReadBufferSize = 4096;

// Unix98 pseudo-terminal slaves have no modem lines: failing to set DTR or
// RTS there is expected and not worth a warning.
bool IsPseudoTerminal(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

void ModemLineWarning(int fd, const QString& name, const char* what)
{
    if (IsPseudoTerminal(fd))
        qCDebug(lcSerial, "%s: no %s on a pseudo-terminal", qPrintable(name), what);
    else
        qCWarning(lcSerial, "%s: cannot set %s", qPrintable(name), what);
}

} // namespace

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort()
{
    Close();
}

bool CSerialPort::IsOpen() const
{
    return m_Serial && m_Serial->isOpen();
}

CResult CSerialPort::Open(const QString& name)
{
    if (name == QLatin1String("None"))
        return CResult();
    if (m_Serial)
        Close();
    m_OpenStatus = PortStatus();
    const QString openError =
        QCoreApplication::translate("SerialPort", "Ошибка oткрытия порта <%1>").arg(name);

    const QString given = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
    // The node itself, whatever link leads to it: the checks, the open and
    // Qt's lock file then all speak of one device (ttyUSB0 and its by-id
    // name are the same port).
    const QString canonical = QFileInfo(given).canonicalFilePath();
    const QByteArray path = QFile::encodeName(canonical.isEmpty() ? given : canonical);
    const auto fail = [&](const PortStatus& status) {
        m_OpenStatus = status;
        Trace::Note(name, QCoreApplication::translate("Trace", "не открыт: ") +
                              PortStatusText::Short(status));
        return CResult::Failed(openError);
    };
    // A program that opened the port without exclusive use would take the
    // converter's replies: such a port is busy, and gets nothing from us.
    const PortStatus access = CheckPortAccess(QString::fromLocal8Bit(path), m_LookForHolders);
    if (access.state != PortState::Free)
        return fail(access);

    // TIOCEXCL keeps out other users but not root, and QSerialPort's lock
    // file is keyed by the path, not the device: ask the driver whether
    // somebody already holds the port exclusively before taking it.
    const int probe = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return fail(StatusOfOpenError(errno));
    int exclusive = 0;
    if (::ioctl(probe, TIOCGEXCL, &exclusive) == 0 && exclusive) {
        ::close(probe);
        return fail(BusyByUnknownHolder());
    }

    m_Serial = std::make_unique<QSerialPort>();
    m_Serial->setPortName(QString::fromLocal8Bit(path));
    const bool opened = m_Serial->open(QIODevice::ReadWrite);
    // Held until our own descriptor is open, so that the device never sees
    // its last close in between (a pseudo-terminal would hang up).
    ::close(probe);
    if (!opened) {
        PortStatus status;
        switch (m_Serial->error()) {
        case QSerialPort::PermissionError:
            // Access to the device was confirmed above and the open worked:
            // what Qt calls a permission error here is its lock file, held
            // by another program (or one it cannot make).
            status = BusyByUnknownHolder();
            status.locked = true;
            break;
        case QSerialPort::DeviceNotFoundError:
            status.state = PortState::Vanished;
            break;
        default:
            status.state = PortState::Failed;
            status.systemError = m_Serial->errorString();
            break;
        }
        m_Serial.reset();
        return fail(status);
    }
    m_Fd = int(m_Serial->handle());
    // Between operations Qt reads whatever the line brings into its buffer;
    // a chattering line must not fill memory with it.
    m_Serial->setReadBufferSize(kReadBufferSize);
    // QSerialPort asks for exclusive use itself; make sure of it.
    ::ioctl(m_Fd, TIOCEXCL);
    // Somebody may have opened the port between the look into /proc and
    // now; from here on nobody else can, so one more look settles it.
    if (const PortStatus again = CheckPortAccess(QString::fromLocal8Bit(path), true);
        again.state == PortState::Busy) {
        Close();
        return fail(again);
    }

    m_Serial->clear(QSerialPort::AllDirections);
    const bool lineSet =
        m_Serial->setBaudRate(kBaudRate) && m_Serial->setDataBits(QSerialPort::Data8) &&
        m_Serial->setParity(QSerialPort::NoParity) && m_Serial->setStopBits(QSerialPort::TwoStop) &&
        m_Serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet) {
        Close();
        const QString error =
            QCoreApplication::translate("SerialPort", "Ошибка установки параметров порта <%1>")
                .arg(name);
        m_OpenStatus.state = PortState::Failed;
        m_OpenStatus.systemError = error;
        return CResult::Failed(error);
    }

    // The line is half-duplex: RTS goes up only while a request is on it, so
    // that the converter's reply finds the line free. The driver's RS-485
    // mode does that by itself, but on some boards it also switches the line
    // driver and silences an RS-232 converter: only when asked for.
    m_DriverRts = false;
    m_ManualRts = false;
    serial_rs485 rs485{};
    if (LineSettings::Current().kernelRs485 && ::ioctl(m_Fd, TIOCGRS485, &rs485) == 0) {
        m_Rs485Saved = QByteArray(reinterpret_cast<const char*>(&rs485), int(sizeof rs485));
        serial_rs485 want = rs485;
        want.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        want.flags &= ~quint32(SER_RS485_RTS_AFTER_SEND);
        if (::ioctl(m_Fd, TIOCSRS485, &want) == 0) {
            m_DriverRts = true;
            m_Rs485Changed = true;
        }
    }
    if (!m_Serial->setDataTerminalReady(true))
        ModemLineWarning(m_Fd, name, "DTR");
    if (!m_DriverRts) {
        if (m_Serial->setRequestToSend(false))
            m_ManualRts = true;
        else
            ModemLineWarning(m_Fd, name, "RTS");
    }
    m_Serial->clearError();

    m_PortName = name;
    m_OpenStatus.state = PortState::Free;
    m_LastFault = LineFault::None;
    Trace::Note(name, QCoreApplication::translate("Trace", "открыт"));
    return CResult();
}

bool CSerialPort::Close()
{
    if (m_Serial) {
        if (m_Rs485Changed && m_Rs485Saved.size() == int(sizeof(serial_rs485)))
            ::ioctl(m_Fd, TIOCSRS485, m_Rs485Saved.data());
        m_Serial->close();
        m_Serial.reset();
    }
    m_Fd = -1;
    m_Rs485Changed = false;
    m_Rs485Saved.clear();
    m_DriverRts = false;
    m_ManualRts = false;
    m_PortName.clear();
    return true;
}

CResult CSerialPort::SetTimeouts(int readTotalMs)
{
    if (!IsOpen())
        return CResult::Failed();
    // There is no time-out record to hand to the driver here; what can fail
    // is the driver itself, as on a port whose device has gone away.
    termios tio{};
    if (readTotalMs < 0 || ::tcgetattr(m_Fd, &tio) != 0) {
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

void CSerialPort::RaiseRts(bool on)
{
    if (m_ManualRts)
        m_Serial->setRequestToSend(on);
}

bool CSerialPort::Write(const QByteArray& bytes)
{
    if (!IsOpen())
        return false;
    if (m_WriteTimeoutMs == 0)
        m_WriteTimeoutMs = WriteTimeoutFor(int(bytes.size()));
    m_OutputStalled = false;

    // A late or surplus reply to an earlier request must never become part
    // of the reply to this one: it is dropped, Qt's buffer and the driver's,
    // and the trace shows it, so that a slow converter does not look dead.
    if (Trace::Enabled())
        Trace::Discarded(m_PortName, TakePending());
    m_Serial->clear(QSerialPort::Input);

    // The descriptor is non-blocking; write it directly so that a hang-up
    // shows at once as an error rather than as a wait.
    QDeadlineTimer deadline(m_WriteTimeoutMs);
    RaiseRts(true);
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(m_Fd, p, size_t(left));
        if (n > 0) {
            p += n;
            left -= n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd pfd{m_Fd, POLLOUT, 0};
            const qint64 ms = deadline.remainingTime();
            if (ms <= 0 || ::poll(&pfd, 1, int(ms)) <= 0 ||
                (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)))
                ok = false;
        } else {
            ok = false;
        }
    }
    if (m_ManualRts) {
        // RTS may drop only after the last stop bit has left the line. An
        // adapter that stopped taking data would make that wait endless: it
        // is bounded by the write time-out, and what did not leave is dropped.
        const auto queued = [fd = m_Fd] {
            int count = 0;
            return ::ioctl(fd, TIOCOUTQ, &count) == 0 ? count : -1;
        };
        if (ok && !WaitForOutputDrained(queued, deadline)) {
            ::tcflush(m_Fd, TCOFLUSH);
            ok = false;
            m_OutputStalled = true;
            Trace::Note(m_PortName, QCoreApplication::translate(
                                        "Trace", "вывод не ушёл в линию за %1 мс: адаптер не "
                                                 "принимает данные, вывод сброшен")
                                        .arg(m_WriteTimeoutMs));
        }
        RaiseRts(false);
    }
    Trace::Sent(m_PortName, bytes, ok);
    m_LastFault = ok ? LineFault::None : (m_OutputStalled ? LineFault::Stalled : LineFault::Gone);
    return ok;
}

QByteArray CSerialPort::TakePending()
{
    QByteArray pending = m_Serial->readAll();
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(m_Fd, buf, sizeof buf);
        if (n > 0)
            pending.append(buf, n);
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    return pending;
}

bool WaitForOutputDrained(const std::function<int()>& queued, const QDeadlineTimer& deadline)
{
    // Polled rather than waited for in tcdrain, which has no time-out.
    for (;;) {
        const int left = queued();
        if (left == 0)
            return true;
        if (left < 0 || deadline.hasExpired())
            return false;
        QThread::usleep(500);
    }
}

bool CSerialPort::ReadExact(int count, QByteArray& out)
{
    out.clear();
    if (!IsOpen() || count < 0)
        return false;
    const Trace::ReadEnd end = ReadUntil(count, out);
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

Trace::ReadEnd CSerialPort::ReadUntil(int count, QByteArray& out)
{
    // What QSerialPort's own notifier may have buffered between operations.
    out = m_Serial->read(count);
    QDeadlineTimer deadline(m_ReadTimeoutMs);
    while (out.size() < count) {
        const qint64 ms = deadline.remainingTime();
        if (ms <= 0)
            return Trace::ReadEnd::TimedOut;
        pollfd pfd{m_Fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, int(ms));
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
            return Trace::ReadEnd::TimedOut;
        if (r < 0 || (pfd.revents & POLLNVAL))
            return Trace::ReadEnd::PortError;
        // Only what is still missing: a surplus stays in the driver and goes
        // with the next request.
        const qsizetype have = out.size();
        out.resize(count);
        const ssize_t n = ::read(m_Fd, out.data() + have, size_t(count - have));
        out.resize(have + qMax<qsizetype>(n, 0));
        if (n > 0)
            continue;
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A read of 0 (hang-up) or an error: the converter or its port is
        // gone, so fail now instead of waiting out the time-out.
        return Trace::ReadEnd::PortError;
    }
    return Trace::ReadEnd::Complete;
}

bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros aside, a longer run is a larger number.
            qsizetype zi = i, zj = j;
            while (zi + 1 < ei && a[zi] == u'0')
                ++zi;
            while (zj + 1 < ej && b[zj] == u'0')
                ++zj;
            if (ei - zi != ej - zj)
                return ei - zi < ej - zj;
            for (; zi < ei; ++zi, ++zj)
                if (a[zi] != b[zj])
                    return a[zi] < b[zj];
            if (ei - i != ej - j)
                return ei - i < ej - j;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

namespace {

// The system's serial ports from sysfs: a tty with a device behind it. A
// serial core port without a UART (type 0) is no port. Nothing is opened:
// opening a legacy port to check it raises its modem lines, and on one we
// hold it looks like the port going away.
QStringList SystemPorts()
{
    QStringList ports;
    const QDir classTty(QStringLiteral("/sys/class/tty"));
    for (const QString& name :
         classTty.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        const QString entry = classTty.filePath(name);
        if (!QFileInfo::exists(entry + QStringLiteral("/device")))
            continue;
        QFile type(entry + QStringLiteral("/type"));
        if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "0")
            continue;
        const QString node = QStringLiteral("/dev/") + name;
        if (QFileInfo::exists(node))
            ports << node;
    }
    return ports;
}

} // namespace

QStringList GetPortList(const QStringList& patterns)
{
    QStringList ports;
    if (patterns.isEmpty()) {
        ports = SystemPorts();
        std::sort(ports.begin(), ports.end(), NaturalLess);
        return ports;
    }
    for (const QString& pattern : patterns) {
        // A server's port is no path: never globbed, never looked for.
        if (IsPortUrl(pattern)) {
            ports << pattern;
            continue;
        }
        glob_t g{};
        QStringList matches;
        if (::glob(pattern.toLocal8Bit().constData(), GLOB_NOSORT, nullptr, &g) == 0) {
            for (size_t i = 0; i < g.gl_pathc; ++i)
                matches << QString::fromLocal8Bit(g.gl_pathv[i]);
        }
        ::globfree(&g);
        // The same whatever the locale.
        std::sort(matches.begin(), matches.end(), NaturalLess);
        ports += matches;
    }
    return ports;
}
