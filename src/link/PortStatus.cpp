/*
 * Finds out, on Linux, whether a serial port can be used and why not, and words the answer in
 * Russian. A check turns the path into a device number with stat and compares that number with
 * what other processes have open under /proc/<pid>/fd, so two names of one device count as the
 * same port. The outcome is a PortStatus: its state picks the text, and its other fields refine
 * it. The checks keep nothing between calls, so an answer holds only for the moment it was taken.
 */
#include "PortStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A process that opens a port only to look at it (udev, the simulator
// clearing its line) lets go within a few milliseconds; only one still there
// after this counts as a holder.
constexpr int kHolderRecheckMs = 60;

// stat follows links, so a name under /dev/serial/by-id and the /dev/ttyUSB0 it leads to give the
// same st_rdev. That is the number of the device itself; st_dev would be the file system the node
// lies on. `device` is written only on success.
bool DeviceOf(const QString& path, dev_t& device)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    device = st.st_rdev;
    return true;
}

QString ProcessName(qint64 pid)
{
    // comm ends in a newline, hence the trim. The process may end before this read; the open then
    // fails and the name stays empty, which the texts show as "?".
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool IsModemManager(const PortHolder& holder)
{
    // The kernel cuts comm to 15 characters; the 12 of this name fit whole, so a test for equality
    // is enough. An empty name does not match.
    return holder.name.compare(QLatin1String("ModemManager"), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace PortStatusText {

// The switch has no default, so a compiler that checks enum switches can point out a state without
// a text; only a value outside the enum reaches the empty string at the end. A new state needs a
// case here, in Sentence and in Key.
QString Short(const PortStatus& status)
{
    switch (status.state) {
    case PortState::Unknown:
        return QCoreApplication::translate("PortStatus", "не проверен");
    case PortState::Free:
        return QCoreApplication::translate("PortStatus", "свободен");
    case PortState::Answered:
        return QCoreApplication::translate("PortStatus", "прибор ответил");
    case PortState::Silent:
        if (status.network)
            return QCoreApplication::translate("PortStatus", "соединение есть, прибор не отвечает");
        return QCoreApplication::translate("PortStatus", "открыт, прибор не отвечает");
    case PortState::Busy:
        // The tests go from the most telling cause to the least. A network port comes first, since
        // the other connection is the server's and is worded without a local pid.
        if (status.network)
            return QCoreApplication::translate("PortStatus",
                                               "занят: у сервера уже есть другое соединение");
        // The two-argument arg() fills both places in one pass, so a "%2" inside a program's name
        // is not taken for a place to fill. With name "socat" and pid 812 the text ends in "socat
        // (pid 812)".
        if (status.holder.pid > 0)
            return QCoreApplication::translate("PortStatus", "занят программой %1 (pid %2)")
                .arg(status.holder.name.isEmpty() ? QStringLiteral("?") : status.holder.name,
                     QString::number(status.holder.pid));
        if (status.locked)
            return QCoreApplication::translate("PortStatus",
                                               "занят (заблокирован другой программой)");
        return QCoreApplication::translate("PortStatus", "занят другой программой");
    case PortState::NoPermission:
        return QCoreApplication::translate("PortStatus", "нет прав на открытие порта");
    case PortState::Vanished:
        return QCoreApplication::translate("PortStatus", "порт исчез");
    case PortState::NotSerial:
        return QCoreApplication::translate("PortStatus",
                                           "не последовательный порт (терминал или консоль)");
    case PortState::Failed:
        // Without the system's text the form with %1 would end in a bare colon, so a shorter one
        // is used.
        return status.systemError.isEmpty()
                   ? QCoreApplication::translate("PortStatus", "ошибка открытия")
                   : QCoreApplication::translate("PortStatus", "ошибка открытия: %1")
                         .arg(status.systemError);
    case PortState::Unresolved:
        return QCoreApplication::translate("PortStatus", "имя сервера не найдено");
    case PortState::Refused:
        return QCoreApplication::translate("PortStatus", "сервер отказал в соединении");
    case PortState::Unreachable:
        return QCoreApplication::translate("PortStatus",
                                           "сервер недоступен: нет маршрута или нет ответа");
    case PortState::LineRefused:
        return status.systemError.isEmpty()
                   ? QCoreApplication::translate("PortStatus", "сервер отказал в настройке линии")
                   : QCoreApplication::translate("PortStatus",
                                                 "сервер отказал в настройке линии: %1")
                         .arg(status.systemError);
    case PortState::Closed:
        return QCoreApplication::translate("PortStatus", "сервер закрыл соединение");
    }
    return QString();
}

QString Hint(const PortStatus& status)
{
    switch (status.state) {
    case PortState::NoPermission:
        return QCoreApplication::translate(
            "PortStatus", "Добавьте пользователя в группу dialout: "
                          "sudo usermod -aG dialout $USER, затем войдите в систему заново.");
    case PortState::Busy:
        if (status.network)
            return QCoreApplication::translate(
                "PortStatus", "Закройте другое соединение с этим портом сервера (другая "
                              "программа или рабочее место) и повторите поиск.");
        // ModemManager is blamed when it is the holder found, or when no holder could be seen but
        // it runs. A holder with pid 900 and another name gets the general advice even if
        // modemManagerRuns is set.
        if (IsModemManager(status.holder) || (status.holder.pid == 0 && status.modemManagerRuns))
            return QCoreApplication::translate(
                "PortStatus", "Порт проверяет ModemManager: подождите несколько секунд. "
                              "Чтобы он не трогал адаптер, добавьте правило udev "
                              "ENV{ID_MM_DEVICE_IGNORE}=\"1\".");
        return QCoreApplication::translate("PortStatus",
                                           "Закройте программу, которая держит порт.");
    case PortState::Silent:
        if (status.network)
            return QCoreApplication::translate(
                "PortStatus", "Проверьте линию за сервером и, для socket://, настройку порта на "
                              "сервере: 9600 бод, 8 бит, без чётности, 2 стоп-бита.");
        return QString();
    case PortState::Unresolved:
        return QCoreApplication::translate(
            "PortStatus", "Проверьте имя сервера в адресе порта или укажите его IP-адрес.");
    case PortState::Refused:
        return QCoreApplication::translate(
            "PortStatus", "Проверьте номер порта и что на сервере запущена служба порта "
                          "(ser2net или служба сервера последовательных портов).");
    case PortState::Unreachable:
        return QCoreApplication::translate(
            "PortStatus", "Проверьте сеть и адрес сервера; для связи медленнее локальной сети "
                          "увеличьте --net-latency.");
    case PortState::LineRefused:
        return QCoreApplication::translate(
            "PortStatus", "Разрешите серверу настройку порта по RFC 2217 или настройте порт на "
                          "сервере (9600 бод, 8 бит, без чётности, 2 стоп-бита) и укажите его "
                          "как socket://.");
    case PortState::Closed:
        return QCoreApplication::translate(
            "PortStatus", "Сервер закрыл соединение: возможно, он перезапущен или порт отдан "
                          "другому соединению.");
    // Unknown, Free, Answered, Vanished, NotSerial and Failed come here. Unlike the other
    // switches, this one lets a new state through without a word from the compiler.
    default:
        return QString();
    }
}

QString Sentence(const PortStatus& status)
{
    // Makes the same choices in the same order as Short, so a change to the Busy, Silent, Failed
    // or LineRefused branches belongs in both.
    switch (status.state) {
    case PortState::Unknown:
        return QCoreApplication::translate("PortStatus", "Порт не проверен.");
    case PortState::Free:
        return QCoreApplication::translate("PortStatus", "Порт свободен.");
    case PortState::Answered:
        return QCoreApplication::translate("PortStatus", "Прибор ответил.");
    case PortState::Silent:
        if (status.network)
            return QCoreApplication::translate(
                "PortStatus", "Соединение с сервером есть, но прибор не отвечает.");
        return QCoreApplication::translate("PortStatus", "Порт открыт, но прибор не отвечает.");
    case PortState::Busy:
        if (status.network)
            return QCoreApplication::translate("PortStatus",
                                               "Порт сервера занят другим соединением.");
        if (status.holder.pid > 0)
            return QCoreApplication::translate("PortStatus", "Порт занят программой %1 (pid %2).")
                .arg(status.holder.name.isEmpty() ? QStringLiteral("?") : status.holder.name,
                     QString::number(status.holder.pid));
        if (status.locked)
            return QCoreApplication::translate(
                "PortStatus", "Порт занят: его файл блокировки держит другая программа.");
        return QCoreApplication::translate("PortStatus", "Порт занят другой программой.");
    case PortState::NoPermission:
        return QCoreApplication::translate("PortStatus", "Нет прав на открытие порта.");
    case PortState::Vanished:
        return QCoreApplication::translate("PortStatus", "Порт исчез.");
    case PortState::NotSerial:
        return QCoreApplication::translate("PortStatus",
                                           "Это не последовательный порт, а терминал или консоль.");
    case PortState::Failed:
        return status.systemError.isEmpty()
                   ? QCoreApplication::translate("PortStatus", "Порт не удалось открыть.")
                   : QCoreApplication::translate("PortStatus", "Порт не удалось открыть: %1.")
                         .arg(status.systemError);
    case PortState::Unresolved:
        return QCoreApplication::translate("PortStatus", "Имя сервера не найдено.");
    case PortState::Refused:
        return QCoreApplication::translate("PortStatus", "Сервер отказал в соединении.");
    case PortState::Unreachable:
        return QCoreApplication::translate("PortStatus",
                                           "Сервер недоступен: нет маршрута или нет ответа.");
    case PortState::LineRefused:
        return status.systemError.isEmpty()
                   ? QCoreApplication::translate("PortStatus", "Сервер отказал в настройке линии.")
                   : QCoreApplication::translate("PortStatus",
                                                 "Сервер отказал в настройке линии: %1.")
                         .arg(status.systemError);
    case PortState::Closed:
        return QCoreApplication::translate("PortStatus", "Сервер закрыл соединение.");
    }
    return QString();
}

QString Reason(const PortStatus& status)
{
    // An empty hint adds no line break, so a state without advice stays a single line: Vanished
    // gives just "Порт исчез.", while NoPermission gives its sentence, a line break and the
    // dialout advice.
    QString text = Sentence(status);
    const QString hint = Hint(status);
    if (!hint.isEmpty())
        text += QLatin1Char('\n') + hint;
    return text;
}

QString Key(PortState state)
{
    // These words are not passed through translate(), so a program reading them gets the same key
    // in each interface language. Changing one breaks whoever compares it.
    switch (state) {
    case PortState::Unknown:
        return QStringLiteral("unknown");
    case PortState::Free:
        return QStringLiteral("free");
    case PortState::Answered:
        return QStringLiteral("answered");
    case PortState::Silent:
        return QStringLiteral("silent");
    case PortState::Busy:
        return QStringLiteral("busy");
    case PortState::NoPermission:
        return QStringLiteral("no-permission");
    case PortState::Vanished:
        return QStringLiteral("vanished");
    case PortState::NotSerial:
        return QStringLiteral("not-serial");
    case PortState::Failed:
        return QStringLiteral("failed");
    case PortState::Unresolved:
        return QStringLiteral("unresolved");
    case PortState::Refused:
        return QStringLiteral("refused");
    case PortState::Unreachable:
        return QStringLiteral("unreachable");
    case PortState::LineRefused:
        return QStringLiteral("line-refused");
    case PortState::Closed:
        return QStringLiteral("closed");
    }
    return QString();
}

} // namespace PortStatusText

namespace {

// One pass over /proc: who holds which of `devices`.
QHash<quint64, PortHolder> ScanHolders(const QList<quint64>& devices)
{
    // Walks the numeric directories of /proc and, in each, the open descriptors. The result has an
    // entry only for a device that is held; a /proc that cannot be opened gives the same empty
    // result as no holder.
    QHash<quint64, PortHolder> held;
    if (devices.isEmpty())
        return held;
    // Our own process is left out, so a port that this program has open itself does not count as
    // held by another.
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return held;
    while (const dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        // Only names that are a number to the last character are processes: "812" passes, "self"
        // gives 0, and a name with digits followed by letters stops at *end.
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        const QByteArray fdDir = QByteArray("/proc/") + e->d_name + "/fd";
        // Other users' processes cannot be looked into without privileges.
        DIR* fds = ::opendir(fdDir.constData());
        if (!fds)
            continue;
        while (const dirent* f = ::readdir(fds)) {
            if (f->d_name[0] == '.')
                continue;
            const QByteArray fd = fdDir + '/' + f->d_name;
            // The link's text first: stat() asks the file's own file system,
            // and one on a hung network mount would block the whole scan.
            // A port is a node under /dev; nothing else is worth a stat.
            char target[8];
            // readlink cuts a longer target to the buffer and adds no terminator, so the bytes are
            // compared by length and never read as a string: "/dev/ttyUSB0" arrives as "/dev/tty".
            // A failure returns -1 and falls under n < 5.
            const ssize_t n = ::readlink(fd.constData(), target, sizeof target);
            if (n < 5 || std::memcmp(target, "/dev/", 5) != 0)
                continue;
            struct stat st
            {
            };
            // stat on the descriptor's entry reaches the open file behind it, and fails if it was
            // closed meanwhile. The first process met keeps its place; later holders of the same
            // device are passed over.
            if (::stat(fd.constData(), &st) == 0 && S_ISCHR(st.st_mode) &&
                devices.contains(quint64(st.st_rdev)) && !held.contains(quint64(st.st_rdev)))
                held.insert(quint64(st.st_rdev), PortHolder{qint64(pid), ProcessName(pid)});
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return held;
}

} // namespace

quint64 DeviceNumber(const QString& path)
{
    // 0 stands for "no device", which HoldersOf drops, so results of this function can be handed
    // to it unsifted.
    dev_t device = 0;
    return DeviceOf(path, device) ? quint64(device) : 0;
}

QHash<quint64, PortHolder> HoldersOf(const QList<quint64>& devices)
{
    QList<quint64> wanted = devices;
    // With the zeros gone an empty list ends in ScanHolders before /proc is opened.
    wanted.removeAll(0);
    QHash<quint64, PortHolder> held = ScanHolders(wanted);
    if (held.isEmpty())
        return held;
    // The wait blocks the calling thread, but only when the first pass found something; free ports
    // cost one pass and no delay.
    QThread::msleep(kHolderRecheckMs);
    // Only the devices found held are looked at again, and the answer comes wholly from this
    // second pass. If one process let go and another took the port in between, the second one is
    // reported.
    return ScanHolders(held.keys());
}

QList<PortHolder> PortHolders(const QString& path)
{
    // A single pass without the second look of HoldersOf, so a process that opens the port for a
    // moment is reported too. The list has one entry at most, since ScanHolders keeps one holder
    // per device.
    const quint64 device = DeviceNumber(path);
    const QHash<quint64, PortHolder> held = ScanHolders({device});
    return device && held.contains(device) ? QList<PortHolder>{held.value(device)}
                                           : QList<PortHolder>{};
}

PortStatus CheckPortAccess(const QString& path, bool lookForHolders)
{
    // The tests run from cheap to costly and each one ends the check, so the state names the first
    // obstacle. A console is therefore NotSerial even when the user has no rights to it, and /proc
    // is searched only for a port we could open.
    PortStatus status;
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0) {
        // errno is handed over at once, before another call can change it. A missing node (ENOENT)
        // becomes Vanished; a directory on the way that we may not enter (EACCES) becomes
        // NoPermission.
        status = StatusOfOpenError(errno);
        return status;
    }
    if (!S_ISCHR(st.st_mode)) {
        status.state = PortState::Failed;
        status.systemError = QCoreApplication::translate("PortStatus", "не устройство");
        return status;
    }
    if (IsNonSerialTerminal(quint64(st.st_rdev))) {
        status.state = PortState::NotSerial;
        return status;
    }
    // AT_EACCESS tests the effective user and group, the ones an open would be judged by; without
    // it the real ids would count. Both reading and writing are needed.
    if (::faccessat(AT_FDCWD, name.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
        status = StatusOfOpenError(errno);
        return status;
    }
    if (lookForHolders) {
        // This may take the recheck delay when the port is held. A caller that has already asked
        // HoldersOf for many ports passes false to spare a search per port.
        const QHash<quint64, PortHolder> held = HoldersOf({quint64(st.st_rdev)});
        if (!held.isEmpty()) {
            status.state = PortState::Busy;
            status.holder = held.begin().value();
            return status;
        }
    }
    status.state = PortState::Free;
    return status;
}

bool PortLooksFree(const QString& path)
{
    if (!PortHolders(path).isEmpty())
        return false;
    // O_NONBLOCK keeps the open from waiting for a carrier signal, O_NOCTTY keeps the port from
    // becoming our controlling terminal, and O_CLOEXEC keeps the descriptor out of programs
    // started meanwhile.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A privileged process can open a terminal in exclusive mode without being refused, so a
    // successful open alone does not prove the port free; the flag is asked for as well. If the
    // ioctl fails, the port counts as not held exclusively.
    int exclusive = 0;
    const bool held = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive;
    ::close(fd);
    return !held;
}

bool IsNonSerialTerminal(quint64 device)
{
    // Works on the number, so a link to a console is caught as well. 4,63 is the last virtual
    // console and is refused; 4,64 is ttyS0 and passes.
    const unsigned maj = major(dev_t(device));
    const unsigned min = minor(dev_t(device));
    // 5,0 /dev/tty; 5,1 /dev/console; 5,2 /dev/ptmx; 4,0..63 tty0..tty63
    // (4,64 and up are the ttyS ports).
    return (maj == 5 && min <= 2) || (maj == 4 && min < 64);
}

bool ModemManagerRuns()
{
    const QDir proc(QStringLiteral("/proc"));
    // Stops at the first match. Entries that are not numbers, such as /proc/sys, are skipped
    // before a comm file is opened.
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && IsModemManager(PortHolder{pid, ProcessName(pid)}))
            return true;
    }
    return false;
}

PortStatus BusyByUnknownHolder()
{
    // The holder keeps pid 0, which makes Short and Sentence name no program and lets Hint turn to
    // modemManagerRuns.
    PortStatus status;
    status.state = PortState::Busy;
    status.modemManagerRuns = ModemManagerRuns();
    return status;
}

PortStatus StatusOfOpenError(int error)
{
    PortStatus status;
    switch (error) {
    case EACCES:
    case EPERM:
        status.state = PortState::NoPermission;
        break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        status.state = PortState::Vanished;
        break;
    case EBUSY:
        // This replaces the whole status, so the system's text has to be set after the switch or
        // it would be lost. The search of /proc may change errno, but `error` is a copy and stays
        // right.
        status = BusyByUnknownHolder();
        break;
    default:
        status.state = PortState::Failed;
        break;
    }
    status.systemError = QString::fromLocal8Bit(std::strerror(error));
    return status;
}

PortAdapter AdapterOf(const QString& path)
{
    PortAdapter adapter;
    // Both sides are compared as canonical paths, so `path` may itself be a link. It is empty when
    // nothing exists there, and the adapter is returned blank.
    const QString node = QFileInfo(path).canonicalFilePath();
    if (node.isEmpty())
        return adapter;
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    // The entries are links to device nodes, which QDir lists only with the System filter.
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files)) {
        if (link.canonicalFilePath() == node) {
            adapter.byId = link.fileName();
            break;
        }
    }
    // The USB device that the tty hangs under carries the adapter's strings.
    QString dir =
        QFileInfo(QStringLiteral("/sys/class/tty/%1/device").arg(QFileInfo(node).fileName()))
            .canonicalFilePath();
    // A file that is missing or unreadable gives an empty string, so an adapter without a serial
    // number is no error.
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.read(256)).trimmed() : QString();
    };
    // Climbs from the tty towards the root until a directory has idVendor, the mark of a USB
    // device. For a ttyUSB port that is typically the third directory tried: the port, its
    // interface, then the device. The limit and the stop at /sys end the climb for a port that is
    // not on USB, whose strings stay empty.
    for (int up = 0; up < 6 && !dir.isEmpty() && dir != QLatin1String("/sys"); ++up) {
        if (QFile::exists(dir + QStringLiteral("/idVendor"))) {
            const QString maker = read(dir + QStringLiteral("/manufacturer"));
            const QString product = read(dir + QStringLiteral("/product"));
            // The trim removes the joining space when the maker or the product is missing.
            adapter.description = (maker + QLatin1Char(' ') + product).trimmed();
            adapter.serialNumber = read(dir + QStringLiteral("/serial"));
            break;
        }
        dir = QFileInfo(dir).path();
    }
    return adapter;
}
