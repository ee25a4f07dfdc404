#pragma once

#include "DeviceChannel.h"
#include "PortStatus.h"
#include "model/Result.h"

#include <QString>

// Whether a local port's Open looks for other holders of its device before
// taking it; Skip when the caller has just looked for all its ports at once.
// Means nothing to a network port.
enum class HolderLook
{
    Look,
    Skip,
};

// A port the converter is reached through: a local serial device or a port
// behind a serial device server (rfc2217://, socket://). The device
// operations, the search, the write road and provisioning work through this
// interface and never ask which kind a port is. A port belongs to the thread
// that opened it: use and close it there.
//
// The promises of both kinds:
//  - Write discards what is pending on the input, then sends the whole
//    request within the write time-out;
//  - ReadExact reads exactly the count asked for within one total time-out;
//  - a port whose device or connection has gone fails the exchange at once,
//    not after the time-out, and is no longer open;
//  - every wait is bounded.
class IPort : public IDeviceChannel
{
public:
    // "None" succeeds and changes nothing; an open port is closed first.
    // A failure's message names the port; OpenStatus says why.
    virtual CResult Open(const QString& name) = 0;
    virtual bool Close() = 0;
    // Read total time-out in ms. Fails without a message on a closed port,
    // and with one when the port no longer answers (then it ends closed).
    virtual CResult SetTimeouts(int readTotalMs) = 0;
    // The name the port was opened under; empty before Open and after Close.
    virtual QString PortName() const = 0;
    // Why the last Open failed (Free after one that succeeded); for a
    // network port also why an open port has since stopped being open.
    virtual PortStatus OpenStatus() const = 0;
};

// The port went away under an exchange, with a reason worth telling (a server
// that closed the connection, or gave the port to another client): not open,
// and its status says why.
inline bool IsLost(const IPort& port)
{
    const PortState state = port.OpenStatus().state;
    return !port.IsOpen() && (state == PortState::Closed || state == PortState::Busy);
}
