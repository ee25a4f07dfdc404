#pragma once

#include <QString>

#include <functional>

class QObject;

// SIGINT, SIGTERM and SIGHUP never leave a converter half written: while an
// image is being written and read back they are held, and the program ends
// once the image is whole (proved, or failed). SIGPIPE is ignored, so that a
// reader that went away costs an output, never a write. How the system
// delivers a stop is platform/StopSource.h's.
namespace StopSignals {

// The stops by their POSIX numbers, which make the exit status (128 + the
// number) on every system; Windows' console events are told as these.
constexpr int kHangUp = 1;
constexpr int kInterrupt = 2;
constexpr int kTerminate = 15;

// Installs the handlers once for the process. Outside a write a signal ends
// the program at once, as it would by default; inside one it is held, and a
// note on a line of its own says that the write will be finished and that a
// second Ctrl-C stops it at once, leaving the converter partly written. That
// second SIGINT ends the program at once, after a note of how many blocks
// had been written.
void Install();
// Makes the notes again in the language chosen since; `port`, when known,
// goes into the command that finishes the write (dravo-cli resume --port).
void PrepareNote(const QString& port = QString());
// How many blocks of the image being written the converter has acknowledged
// (the notes' count); the write road tells it as it goes.
void NoteBlocksWritten(int blocks);
// How many lines of a live display stand on the terminal above the cursor
// (0: none), so that a note takes their place and leaves them room below it.
void NoteLiveLines(int lines);
// How many notes have been written so far: a live display that sees the
// count change draws every line anew, since a note took their place.
int NotesWritten();

// From now on the program ends itself: every signal calls `onStop` on
// `context`'s thread instead (a context of nullptr: nobody is told, the stop
// is only kept), and a write asked for after it does not start. A second
// SIGINT still ends the program at once. For the window and the batch
// provisioning, which end after their own summary. False when stops cannot
// be told here; then nothing changes.
bool NotifyOnly(QObject* context, std::function<void()> onStop);
bool IsNotifyOnly();

// Whether an image is being written and read back now (a write section is
// open): a system that asks before it ends a program (Windows' logoff and
// shutdown) is asked to wait then.
bool WriteInProgress();

// The first stop signal that arrived; 0 when none did.
int Received();
inline bool StopRequested()
{
    return Received() != 0;
}
// The exit status that says the program was stopped by `signal`: 128 + its number.
int ExitStatus(int signal);
// The signal's name, "SIGTERM".
const char* Name(int signal);

// The sending and proof of one image: while one is open, stop signals are
// held. It does not open when a stop was asked for already: then nothing
// may be sent.
class CWriteSection
{
public:
    CWriteSection();
    ~CWriteSection();
    CWriteSection(const CWriteSection&) = delete;
    CWriteSection& operator=(const CWriteSection&) = delete;
    bool IsOpen() const { return m_Open; }

private:
    bool m_Open = false;
};

// Tests: forget a signal received, as a new process would not know it.
void ResetForTest();

} // namespace StopSignals
