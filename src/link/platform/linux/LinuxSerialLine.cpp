#include "LinuxSerialLine.h"

#include "link/PortAccess.h"
#include "link/platform/FileLimit.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSerialPort>

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/inotify.h>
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

// Who opens the node while we take it: an inotify watch of its opens, set
// before our own first open; -1 when the system gives none.
int WatchOpens(const QByteArray& path)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::inotify_add_watch(fd, path.constData(), IN_OPEN) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The opens the watch has seen so far, ours among them.
int OpensSeen(int watch)
{
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->mask & IN_OPEN)
                ++opens;
            at += ssize_t(sizeof(inotify_event)) + e->len;
        }
    }
    return opens;
}

} // namespace

std::unique_ptr<ISerialLine> MakeSerialLine()
{
    return std::make_unique<CLinuxSerialLine>();
}

CLinuxSerialLine::CLinuxSerialLine() = default;

CLinuxSerialLine::~CLinuxSerialLine()
{
    Close();
}

bool CLinuxSerialLine::IsOpen() const
{
    return m_Serial && m_Serial->isOpen();
}

ISerialLine::Opened CLinuxSerialLine::Open(const QString& name, const Options& options,
                                           PortStatus& refused)
{
    Close();
    const QString given = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
    // The node itself, whatever link leads to it: the checks, the open and
    // Qt's lock file then all speak of one device (ttyUSB0 and its by-id
    // name are the same port).
    const QString canonical = QFileInfo(given).canonicalFilePath();
    const QByteArray path = QFile::encodeName(canonical.isEmpty() ? given : canonical);
    const auto refuse = [&](const PortStatus& status) {
        refused = status;
        return Opened::Refused;
    };
    // A program that opened the port without exclusive use would take the
    // converter's replies: such a port is busy, and gets nothing from us.
    const PortStatus access = CheckPortAccess(QString::fromLocal8Bit(path), options.lookForHolders);
    if (access.state != PortState::Free)
        return refuse(access);
    // Somebody may open the port between that look and our exclusive hold:
    // the opens of the node are counted meanwhile, so that only another's
    // open brings a second look.
    const int watch = WatchOpens(path);
    const auto closeWatch = qScopeGuard([&] {
        if (watch >= 0)
            ::close(watch);
    });

    // TIOCEXCL keeps out other users but not root, and QSerialPort's lock
    // file is keyed by the path, not the device: ask the driver whether
    // somebody already holds the port exclusively before taking it.
    const int probe = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return refuse(StatusOfOpenError(errno));
    int exclusive = 0;
    if (::ioctl(probe, TIOCGEXCL, &exclusive) == 0 && exclusive) {
        ::close(probe);
        // Busy: now the holder is worth a look, to name it.
        PortStatus busy = BusyByUnknownHolder();
        if (const QList<PortHolder> holders = PortHolders(QString::fromLocal8Bit(path));
            !holders.isEmpty())
            busy.holder = holders.first();
        return refuse(busy);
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
            // Qt's text for a lack of descriptors is the system's, untranslated.
            status = FileLimit::Exhausted() ? StatusOfOpenError(EMFILE) : PortStatus();
            if (!status.outOfFiles) {
                status.state = PortState::Failed;
                status.systemError = m_Serial->errorString();
            }
            break;
        }
        m_Serial.reset();
        return refuse(status);
    }
    m_Fd = int(m_Serial->handle());
    // Between operations Qt reads whatever the line brings into its buffer;
    // a chattering line must not fill memory with it.
    m_Serial->setReadBufferSize(kReadBufferSize);
    // QSerialPort asks for exclusive use itself; make sure of it.
    ::ioctl(m_Fd, TIOCEXCL);
    // Somebody may have opened the port between the look for holders and
    // now; from here on nobody else can. Our probe and Qt's open are two
    // opens of the node: any more, or no watch to tell, and one more look
    // settles it.
    if (watch < 0 || OpensSeen(watch) > 2) {
        if (const PortStatus again = CheckPortAccess(QString::fromLocal8Bit(path), true);
            again.state == PortState::Busy) {
            Close();
            return refuse(again);
        }
    }

    m_Serial->clear(QSerialPort::AllDirections);
    const bool lineSet =
        m_Serial->setBaudRate(kBaudRate) && m_Serial->setDataBits(QSerialPort::Data8) &&
        m_Serial->setParity(QSerialPort::NoParity) && m_Serial->setStopBits(QSerialPort::TwoStop) &&
        m_Serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet) {
        Close();
        return Opened::SettingsRefused;
    }

    m_Rts = Rts::None;
    if (options.driverRts && EnableDriverRts())
        m_Rts = Rts::Driver;
    if (!m_Serial->setDataTerminalReady(true))
        ModemLineWarning(m_Fd, name, "DTR");
    if (m_Rts != Rts::Driver) {
        if (m_Serial->setRequestToSend(false))
            m_Rts = Rts::Ours;
        else
            ModemLineWarning(m_Fd, name, "RTS");
    }
    m_Serial->clearError();
    return Opened::Yes;
}

bool CLinuxSerialLine::EnableDriverRts()
{
    serial_rs485 rs485{};
    if (::ioctl(m_Fd, TIOCGRS485, &rs485) != 0)
        return false;
    m_Rs485Saved = QByteArray(reinterpret_cast<const char*>(&rs485), int(sizeof rs485));
    serial_rs485 want = rs485;
    want.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    want.flags &= ~quint32(SER_RS485_RTS_AFTER_SEND);
    if (::ioctl(m_Fd, TIOCSRS485, &want) != 0)
        return false;
    m_Rs485Changed = true;
    return true;
}

void CLinuxSerialLine::Close()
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
    m_Rts = Rts::None;
}

bool CLinuxSerialLine::SetReadTimeout(int)
{
    // The driver keeps no time-out of ours: every read polls to its own
    // deadline. What can fail is the driver itself, as on a port whose
    // device has gone away.
    termios tio{};
    return IsOpen() && ::tcgetattr(m_Fd, &tio) == 0;
}

void CLinuxSerialLine::SetRts(bool on)
{
    if (m_Rts == Rts::Ours)
        m_Serial->setRequestToSend(on);
}

QByteArray CLinuxSerialLine::TakePending()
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

void CLinuxSerialLine::DiscardInput()
{
    // Qt's buffer and the driver's alike.
    m_Serial->clear(QSerialPort::Input);
}

bool CLinuxSerialLine::Send(const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    // The descriptor is non-blocking; written directly so that a hang-up
    // shows at once as an error rather than as a wait.
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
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
                return false;
        } else {
            return false;
        }
    }
    return true;
}

int CLinuxSerialLine::Queued()
{
    int count = 0;
    return ::ioctl(m_Fd, TIOCOUTQ, &count) == 0 ? count : -1;
}

void CLinuxSerialLine::DiscardOutput()
{
    ::tcflush(m_Fd, TCOFLUSH);
}

Trace::ReadEnd CLinuxSerialLine::Read(int count, QByteArray& out, const QDeadlineTimer& deadline)
{
    // What QSerialPort's own notifier may have buffered between operations.
    out = m_Serial->read(count);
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
