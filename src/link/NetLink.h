#pragma once

#include "GensioRuntime.h"
#include "PortStatus.h"
#include "PortUrl.h"
#include "Rfc2217Line.h"
#include "platform/TcpTuning.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <gensio/gensio_types.h>

struct gensio;
struct sergensio;

// One connection of a network port: the gensio, its own event loop and what
// the library's callbacks leave for the port. Touched only on the port's
// thread (the callbacks run inside the waits of that thread).
struct NetPortLink
{
    gensio_os_funcs* o = nullptr;
    gensio_waiter* waiter = nullptr;
    gensio* io = nullptr;
    sergensio* sio = nullptr; // rfc2217 only
    int openErr = kGensioPending;
    bool opened = false;       // the open completed without error
    bool serverClosed = false; // a read ended with an error: the connection is gone
    int closeErr = 0;
    bool writeReady = false;
    bool closeDone = false;
    QByteArray input;                      // received, not yet read
    QByteArray said;                       // the last bytes received, kept across Write
    qintptr socket = TcpTuning::kNoSocket; // the connection's socket, where it can be found
    Rfc2217Line::Settings line{};

    GensioLoop Loop() const { return {o, waiter}; }
    void Wake();

    // The exchange of a request and its reply is a few small segments each
    // way (the purge, the request, which the library may send in two pieces;
    // the purge's answer, the reply as the server's line brings it in). With
    // Nagle's rule on either side, a piece waits for the acknowledgement of
    // the one before, and the other side delays that by some 40 ms. So our
    // pieces leave at once, and our acknowledgements go at once.
    void NoDelay() { TcpTuning::NoDelay(socket); }
    void QuickAck() { TcpTuning::QuickAck(socket); }
    // Finds the connection's socket, which the library does not hand out:
    // the one of ours whose local port is the connection's and whose peer's
    // port is `serverPort`.
    void FindSocket(quint16 serverPort);

    // Serves this connection's events until `done` holds or the deadline
    // passes; true when `done` holds.
    template <typename Done> bool Wait(const QDeadlineTimer& deadline, Done done)
    {
        while (!done()) {
            const qint64 ns = deadline.remainingTimeNSecs();
            if (ns <= 0)
                return false;
            if (!WaitOnce(ns))
                return done();
        }
        return true;
    }

    // Takes in what has already arrived, without waiting.
    void Pump();

private:
    // One wait of at most `ns`; false when the loop failed.
    bool WaitOnce(qint64 ns);
};

// The library's callbacks, with the link as their data.
int OnNetEvent(gensio* io, void* user, int event, int err, unsigned char* buf, gensiods* buflen,
               const char* const* auxdata);
void OnNetOpened(gensio* io, int err, void* data);
void OnNetClosed(gensio* io, void* data);

// The port's state after the library's error `err`.
PortState StateOfNetError(int err);
// A server that lets one client at a time on a port tells a second one so
// before it closes (ser2net: "Port already in use", "Port's device already
// in use"): the port is busy, not gone.
bool SaidInUse(const QByteArray& said);
// The library's description of the connection to `url`.
QByteArray GensioSpec(const PortUrl& url);
// The library's text for `err`.
QString GensioErrorText(int err);
