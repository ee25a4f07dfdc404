#include "StopSignals.h"

#include "platform/StopSource.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> s_Sections{0};
std::atomic<int> s_Received{0};
std::atomic<bool> s_NotifyOnly{false};
// The note for a held signal, made before any handler can run: a handler may
// only write bytes it already has.
char s_HeldNote[512];
int s_HeldNoteSize = 0;

// Runs in the signal handler: atomics and the stop source only.
void OnStop(int stop)
{
    int none = 0;
    const bool first = s_Received.compare_exchange_strong(none, stop);
    if (!first && stop == StopSignals::kInterrupt) {
        // Asked twice: the user means it.
        StopSource::EndAsDefault(stop);
    } else if (s_NotifyOnly.load()) {
        StopSource::TellChannel(stop);
    } else if (s_Sections.load() == 0) {
        StopSource::EndAsDefault(stop);
    } else if (first && s_HeldNoteSize > 0) {
        StopSource::WriteError(s_HeldNote, s_HeldNoteSize);
    }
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
    s_HeldNoteSize = int(qMin<qsizetype>(note.size(), sizeof s_HeldNote));
    std::memcpy(s_HeldNote, note.constData(), size_t(s_HeldNoteSize));
}

void Install()
{
    PrepareNote();
    StopSource::Install(OnStop);
}

bool NotifyOnly(QObject* context, std::function<void()> onStop)
{
    if (!StopSource::OpenChannel(context, std::move(onStop)))
        return false;
    s_NotifyOnly = true;
    return true;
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
    case kInterrupt:
        return "SIGINT";
    case kTerminate:
        return "SIGTERM";
    case kHangUp:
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
    if (m_Open)
        s_Sections.fetch_sub(1);
}

void ResetForTest()
{
    s_Received = 0;
}

} // namespace StopSignals
