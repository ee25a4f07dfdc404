#pragma once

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
    Vanished,     // the path leads to no device any more (a link left behind, a node without its
                  // device)
    NotFound,     // no port of that name: nothing there, never a device
    DemoOnly,     // not opened: a demo run opens the demo converter alone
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
    QString name; // the program's name as the system tells it; empty when unknown
};

// ModemManager probes fresh ports for a while; it gets a hint of its own.
bool IsModemManager(const PortHolder& holder);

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
    // Busy on a system that never tells who holds a port (Windows).
    bool holderHidden = false;
    bool network = false; // a port behind a serial device server
    // Failed: this process had no descriptor left to open it with, whatever
    // the port or the server is like.
    bool outOfFiles = false;
    // NotFound, and a network port whose address is no valid URL: the name
    // asked for, which the hint fits.
    QString name;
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
// What to do about it, or empty: the dialout group, ModemManager, the form
// of a port's name.
QString Hint(const PortStatus& status);
// What a name that names no port was probably meant to be: a device path, a
// bare device name, a Windows COM name, a server's address without its
// scheme, the demo converter without --demo.
QString NotFoundHint(const QString& name);
// The state as one whole sentence: "Порт исчез.", "Нет прав на открытие порта."
QString Sentence(const PortStatus& status);
// The sentence and the hint in one text, for the informative part of a message.
QString Reason(const PortStatus& status);
// The state's key for --json.
QString Key(PortState state);
// What an open that found no descriptor left says: the lack is ours, not the port's.
QString TooManyFiles();

} // namespace PortStatusText
