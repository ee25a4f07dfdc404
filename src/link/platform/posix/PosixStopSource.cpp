// Stops on POSIX: SIGINT, SIGTERM and SIGHUP through one handler; the event
// loop is told through a socket pair that the handler writes a byte into.

#include "link/StopSignals.h"
#include "link/platform/StopSource.h"

#include <QObject>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

static_assert(SIGHUP == StopSignals::kHangUp && SIGINT == StopSignals::kInterrupt &&
              SIGTERM == StopSignals::kTerminate);

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void (*s_OnStop)(int) = nullptr;
// [0] written by the handler, [1] read by the event loop.
int s_Fds[2] = {-1, -1};
std::atomic<bool> s_Listening{false};

void OnSignal(int sig)
{
    const int saved = errno;
    if (s_OnStop)
        s_OnStop(sig);
    errno = saved;
}

} // namespace

namespace StopSource {

void Install(void (*onStop)(int))
{
    s_OnStop = onStop;
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction sa
    {
    };
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        sigaddset(&sa.sa_mask, sig);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

void EndAsDefault(int stop)
{
    ::signal(stop, SIG_DFL);
    ::raise(stop);
}

void WriteError(const char* bytes, int size)
{
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, bytes, size_t(size));
}

bool OpenChannel(QObject* context, std::function<void()> onStop)
{
    if (s_Fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_Fds) == 0)
        ::fcntl(s_Fds[0], F_SETFL, O_NONBLOCK);
    if (s_Fds[0] < 0)
        return false;
    if (!context)
        return true;
    const int fd = s_Fds[1];
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [fd, onStop = std::move(onStop)] {
                         char b[16];
                         [[maybe_unused]] const ssize_t n = ::read(fd, b, sizeof b);
                         if (onStop)
                             onStop();
                     });
    s_Listening = true;
    return true;
}

void TellChannel(int stop)
{
    // Nobody listens (yet): the stop is kept by StopSignals, and no byte is
    // left to be read as a stop later.
    if (!s_Listening.load() || s_Fds[0] < 0)
        return;
    const char b = char(stop);
    [[maybe_unused]] const ssize_t n = ::write(s_Fds[0], &b, 1);
}

} // namespace StopSource
