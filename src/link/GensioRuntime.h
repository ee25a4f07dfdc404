#pragma once

#include <QLoggingCategory>

#include <mutex>

struct gensio_os_funcs;
struct gensio_waiter;

// What every network port shares of libgensio: the lock around its one-time
// set-up and the event loops, each served by the one thread of the port
// that holds it.

// The network ports' log, the library's own messages among it.
Q_DECLARE_LOGGING_CATEGORY(lcNet)

// An answer the library has not given yet.
constexpr int kGensioPending = -1;

// The library's one-time set-up (its classes, its plug-ins loaded on first
// use) is not meant to be raced: every allocation and release of a
// connection goes through here, one thread at a time. The exchanges
// themselves run unlocked, each port on its own event loop.
std::mutex& GensioSetupLock();

struct GensioLoop
{
    gensio_os_funcs* o = nullptr;
    gensio_waiter* waiter = nullptr;
};

// A loop for a new port, kept ones first; false (and the library's error in
// `err`) when none could be made.
bool TakeGensioLoop(GensioLoop& loop, int& err);
// Back for the next port, never freed: the library ends a freed connection's
// last pieces later, from the loop it ran on, and a loop freed under them
// has its memory written to after the free. There are never more loops than
// ports open at once.
void GiveGensioLoop(const GensioLoop& loop);
