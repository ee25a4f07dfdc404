#pragma once

#include <QtGlobal>

// The TCP socket under a network port, tuned for an exchange of a few small
// segments each way. A socket is the system's handle (a descriptor on
// POSIX, a SOCKET on Windows); kNoSocket where it could not be found.
namespace TcpTuning {

constexpr qintptr kNoSocket = -1;

// Ours, connected from `localPort` to the server's `serverPort`: the library
// does not hand its socket out.
qintptr FindSocket(uint localPort, uint serverPort);
// Whether `socket` is ours, connected from `localPort` to `serverPort`.
bool IsSocketOf(qintptr socket, uint localPort, uint serverPort);
// Our segments leave at once (TCP_NODELAY).
void NoDelay(qintptr socket);
// Our acknowledgements go at once, where the system can be asked to; the
// kernel drops the mode by itself, so it is asked for again after every
// request and on everything received.
void QuickAck(qintptr socket);

} // namespace TcpTuning
