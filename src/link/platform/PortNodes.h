#pragma once

#include "link/PortStatus.h"

#include <QString>

#include <optional>

// What a port's path names at the moment. A unit unplugged and plugged back
// (a new node, a link made anew) is another port even under the same path;
// two names of one node (ttyUSB0 and its /dev/serial/by-id link) are one
// device. Windows' COM names are no files: there a name's node is the
// device it leads to in the system's device namespace.
struct PortNode
{
    quint64 linkDevice = 0; // the path itself, a link or the node
    quint64 linkInode = 0;
    quint64 nodeDevice = 0; // the node it leads to
    quint64 nodeInode = 0;
    quint64 device = 0;     // the device number behind the node
    bool character = false; // the node is a character device
};

// Nothing when the path or what it leads to is not there.
std::optional<PortNode> NodeOf(const QString& path);

// The device number behind `path`; 0 when it leads to no character device.
// Names with one number are one port.
quint64 DeviceNumber(const QString& path);

// The terminals that are no serial ports, by device number: the process's
// own terminal (/dev/tty), the console, the pseudo-terminal multiplexer and
// the virtual consoles. Opening one as a port would set the user's terminal
// to 9600 8N2 and write to it.
bool IsNonSerialTerminal(quint64 device);

// Whether `path` is a device we may open for reading and writing, without
// opening it (an open raises DTR and RTS on a real port): Free, NotSerial,
// NoPermission, Vanished, or Failed for a path that is no device; Free where
// the system cannot tell without opening. Who else holds it is not looked
// at here.
PortStatus CheckNodeAccess(const QString& path);

// Whether the port opens now and nobody holds it exclusively: an open that
// an exclusive holder refuses at once, closed again right away. Root is not
// kept out by the exclusive mode, so the holder is asked for.
bool OpensNow(const QString& path);
