/*
 * Gives each stop signal one of three outcomes: the program dies at once, the signal is held while
 * a write section is open, or it is passed on as a byte through a socket pair. The handler chooses
 * from atomics and a note prepared beforehand, as it may call only async-signal-safe functions. A
 * held signal is not raised again when the section closes: the caller learns of it from Received.
 */
#include "StopSignals.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> s_Sections{0};
std::atomic<int> s_Received{0};
std::atomic<bool> s_NotifyOnly{false};
int s_Fds[2] = {-1, -1};
// The note for a held signal, made before any handler can run: a handler may
// only write bytes it already has.
char s_HeldNote[512];
size_t s_HeldNoteSize = 0;

// Runs inside the handler, where `sig` is blocked: the raised signal stays pending and ends the
// program, by its default action, once the handler returns.
void Die(int sig)
{
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void OnSignal(int sig)
{
    const int saved = errno;
    int none = 0;
    const bool first = s_Received.compare_exchange_strong(none, sig);
    if (!first && sig == SIGINT) {
        // Asked twice: the user means it.
        Die(sig);
    } else if (s_NotifyOnly.load()) {
        // The byte is the signal's number. This end does not block, so a full socket drops the
        // byte instead of hanging the handler.
        const char b = char(sig);
        [[maybe_unused]] const ssize_t n = ::write(s_Fds[0], &b, 1);
    } else if (s_Sections.load() == 0) {
        Die(sig);
    } else if (first && s_HeldNoteSize > 0) {
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, s_HeldNote, s_HeldNoteSize);
    }
    errno = saved;
}

} // namespace

namespace StopSignals {

void PrepareNote()
{
    const QByteArray note =
        QCoreApplication::translate("StopSignals",
                                    "Прерывание: запись образа в прибор будет завершена. Ещё раз "
                                    "Ctrl-C: прервать сразу.")
            .toUtf8() +
        '\n';
    s_HeldNoteSize = size_t(qMin<qsizetype>(note.size(), sizeof s_HeldNote));
    std::memcpy(s_HeldNote, note.constData(), s_HeldNoteSize);
}

void Install()
{
    PrepareNote();
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction sa
    {
    };
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        sigaddset(&sa.sa_mask, sig);
    // System calls that can be restarted go on after a held signal instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

int NotifyOnly()
{
    if (s_Fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_Fds) == 0)
        ::fcntl(s_Fds[0], F_SETFL, O_NONBLOCK);
    // Set only after the descriptors exist, as the handler writes to them as soon as it sees the
    // flag. Without a socket pair the flag stays off and -1 is returned.
    s_NotifyOnly = s_Fds[0] >= 0;
    return s_Fds[1];
}

bool IsNotifyOnly()
{
    return s_NotifyOnly.load();
}

int Received()
{
    return s_Received.load();
}

int ExitStatus(int signal)
{
    return 128 + signal;
}

const char* Name(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "?";
    }
}

CWriteSection::CWriteSection()
{
    // Counted first: a signal that comes in between is then held, and seen
    // here, so that the write does not start.
    s_Sections.fetch_add(1);
    m_Open = s_Received.load() == 0;
    if (!m_Open)
        s_Sections.fetch_sub(1);
}

CWriteSection::~CWriteSection()
{
    // A refused section gave its count back in the constructor already.
    if (m_Open)
        s_Sections.fetch_sub(1);
}

void ResetForTest()
{
    s_Received = 0;
}

} // namespace StopSignals
