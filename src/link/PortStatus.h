#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Where a port ended when we tried it, in words a technician can act on.
enum class PortState
{
    Unknown,      // not tried
    Free,         // could be opened (nothing was sent yet)
    Answered,     // a converter sent its versions
    Silent,       // opened, but nothing answered
    Busy,         // another program has it open
    NoPermission, // the user may not open it
    Vanished,     // the path leads to no device (any more)
    NotSerial,    // a terminal that is no serial port: never opened (the user's own, a console)
    Failed,       // could not be opened or set up for another reason
    // A port behind a serial device server (rfc2217://, socket://):
    Unresolved,  // the server's name was not found
    Refused,     // the server refused the connection (nothing listens there)
    Unreachable, // no route to the server, or no answer in time
    LineRefused, // the server refused a line setting (RFC 2217); which one in systemError
    Closed,      // the server closed the connection
};

// A process that has a port open.
struct PortHolder
{
    qint64 pid = 0;
    QString name; // the program's name as /proc tells it; empty when unknown
};

// Why a port is in its state: what the open said and who holds it.
struct PortStatus
{
    PortState state = PortState::Unknown;
    PortHolder holder;   // Busy: the first other process found holding it (pid 0: unknown)
    QString systemError; // the system's text for a failed open
    // Busy: another program holds the port's lock file, not the port itself.
    bool locked = false;
    // Busy with no holder we may see (it runs as another user): ModemManager
    // runs, and it is the one that takes fresh ports for a while.
    bool modemManagerRuns = false;
    bool network = false; // a port behind a serial device server
};

// The adapter behind a port, where the system knows it (USB adapters).
struct PortAdapter
{
    QString description;  // manufacturer and product
    QString serialNumber; // the adapter's own serial number
    QString byId;         // the stable name under /dev/serial/by-id
};

namespace PortStatusText {

// The state in a few words for the port list: "занят: ModemManager (pid 812)".
QString Short(const PortStatus& status);
// What to do about it, or empty: the dialout group, ModemManager.
QString Hint(const PortStatus& status);
// The state as one whole sentence: "Порт исчез.", "Нет прав на открытие порта."
QString Sentence(const PortStatus& status);
// The sentence and the hint in one text, for the informative part of a message.
QString Reason(const PortStatus& status);
// The state's key for --json.
QString Key(PortState state);

} // namespace PortStatusText

// Other processes that have the device behind `path` open, found through
// /proc/<pid>/fd (only the processes we may look into). Opens nothing.
QList<PortHolder> PortHolders(const QString& path);
// The device number behind `path`; 0 when it leads to no character device.
quint64 DeviceNumber(const QString& path);
// For many devices in one look at /proc: the first other process holding
// each one that is held. A holder seen only for a moment (udev, a simulator
// clearing its line) is let go: what is held is looked at again shortly.
QHash<quint64, PortHolder> HoldersOf(const QList<quint64>& devices);

// Whether `path` can be opened by us and is free, without opening it (an open
// raises DTR and RTS on a real port). State: Free, Busy, NoPermission,
// Vanished, NotSerial, or Failed for a path that is no device.
// `lookForHolders` false: the caller has looked into /proc itself.
PortStatus CheckPortAccess(const QString& path, bool lookForHolders = true);

// A port found busy is free again: nobody else has it open and it is not
// held exclusively. Cheap, and disturbs no holder: a look into /proc, and an
// open that an exclusive holder refuses at once (closed again right away).
bool PortLooksFree(const QString& path);

// The terminals that are no serial ports, by device number: the process's
// own terminal (/dev/tty), the console, the pseudo-terminal multiplexer and
// the virtual consoles. Opening one as a port would set the user's terminal
// to 9600 8N2 and write to it.
bool IsNonSerialTerminal(quint64 device);

// The status of an open that failed with `error` (an errno value).
PortStatus StatusOfOpenError(int error);
// Busy, by a holder we cannot see (none found in /proc).
PortStatus BusyByUnknownHolder();
// Whether a process named ModemManager runs (/proc/*/comm is readable by
// everyone, even where its /proc/<pid>/fd is not).
bool ModemManagerRuns();

// What sysfs and /dev/serial/by-id tell about the adapter behind `path`.
PortAdapter AdapterOf(const QString& path);
