#pragma once

#include <functional>

class QObject;

// Where the stop requests come from: SIGINT, SIGTERM and SIGHUP on POSIX, the
// console's control handler on Windows. StopSignals decides what a stop
// does; this is how the system delivers one and how it ends the process.
// Everything that may be called from the handler is safe there (no
// allocation, no lock).
namespace StopSource {

// Routes every stop to `onStop` (with StopSignals' number for it), once for
// the process. A write to a reader that went away (SIGPIPE) is ignored.
void Install(void (*onStop)(int stop));

// Ends the process as the stop would have by default. From the handler.
void EndAsDefault(int stop);

// Writes `size` bytes to standard error. From the handler.
void WriteError(const char* bytes, int size);

// Opens the channel through which stops reach an event loop: `onStop` is
// then called on `context`'s thread (without a context, nobody is told).
// False when the channel cannot be made.
bool OpenChannel(QObject* context, std::function<void()> onStop);
// Tells the channel of one stop; nothing when it is not open. From the handler.
void TellChannel(int stop);

} // namespace StopSource
