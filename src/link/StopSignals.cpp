#include "StopSignals.h"

#include "platform/Console.h"
#include "platform/StopSource.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// The blocks of an image, as the notes count them.
constexpr int kImageBlocks = 64;

std::atomic<int> s_Sections{0};
std::atomic<int> s_Received{0};
std::atomic<bool> s_NotifyOnly{false};
std::atomic<int> s_Blocks{0};

// The notes, made before any handler can run: a handler may only write bytes
// it already has.
struct Note
{
    char bytes[768];
    int size = 0;
    void Set(const QByteArray& text)
    {
        size = int(qMin<qsizetype>(text.size(), qsizetype(sizeof bytes)));
        std::memcpy(bytes, text.constData(), size_t(size));
    }
};
Note s_HeldNote;       // the first stop, held until the image is whole
Note s_StoppedBefore;  // the second Ctrl-C: the text before the count of blocks
Note s_StoppedAfter;   // and after it
Note s_StoppedWritten; // the second Ctrl-C once every block is written (the proof runs)
Note s_StoppedSeveral; // the second Ctrl-C while several units are written

// The count in decimal, in the handler: no allocation, no locale.
void WriteNumber(int n)
{
    char digits[12];
    int at = int(sizeof digits);
    do {
        digits[--at] = char('0' + n % 10);
        n /= 10;
    } while (n > 0 && at > 0);
    StopSource::WriteError(digits + at, int(sizeof digits) - at);
}

void WriteNote(const Note& note)
{
    if (note.size > 0)
        StopSource::WriteError(note.bytes, note.size);
}

// The second Ctrl-C while an image is being written: what it leaves behind.
void TellStoppedWrite()
{
    const int sections = s_Sections.load();
    if (sections == 0)
        return;
    if (sections > 1) {
        WriteNote(s_StoppedSeveral);
        return;
    }
    const int blocks = s_Blocks.load();
    if (blocks >= kImageBlocks) {
        WriteNote(s_StoppedWritten);
        return;
    }
    WriteNote(s_StoppedBefore);
    WriteNumber(blocks);
    WriteNote(s_StoppedAfter);
}

// Runs in the signal handler: atomics and the stop source only.
void OnStop(int stop)
{
    int none = 0;
    const bool first = s_Received.compare_exchange_strong(none, stop);
    if (!first && stop == StopSignals::kInterrupt) {
        // Asked twice: the user means it.
        TellStoppedWrite();
        StopSource::EndAsDefault(stop);
    } else if (s_NotifyOnly.load()) {
        StopSource::TellChannel(stop);
    } else if (s_Sections.load() == 0) {
        StopSource::EndAsDefault(stop);
    } else if (first) {
        WriteNote(s_HeldNote);
    }
}

} // namespace

namespace StopSignals {

void PrepareNote(const QString& port)
{
    // On a terminal a live line may be drawn: a note takes its place, on a
    // line of its own that stays, and the live line goes on below it.
    const QByteArray lineStart =
        Console::IsTerminal(stderr) ? QByteArrayLiteral("\r\033[K") : QByteArray();
    const QString resume =
        QStringLiteral("dravo-cli resume --port %1")
            .arg(port.isEmpty() ? QCoreApplication::translate("StopSignals", "ПОРТ") : port);
    s_HeldNote.Set(lineStart +
                   QCoreApplication::translate(
                       "StopSignals",
                       "Прерывание: запись образа в прибор будет закончена и проверена, затем "
                       "программа завершится. Ещё раз Ctrl-C - остановить запись сразу: прибор "
                       "останется записанным не полностью, дописать его можно потом (%1).")
                       .arg(resume)
                       .toUtf8() +
                   '\n');
    const QString stopped =
        QCoreApplication::translate("StopSignals",
                                    "Запись остановлена повторным Ctrl-C: записано блоков %1 из "
                                    "%2; настройки в приборе теперь неполные. Дописать запись: %3.")
            .arg(QStringLiteral("@N@"))
            .arg(kImageBlocks)
            .arg(resume);
    const qsizetype at = stopped.indexOf(QStringLiteral("@N@"));
    s_StoppedBefore.Set(lineStart + stopped.left(at).toUtf8());
    s_StoppedAfter.Set(stopped.mid(at + 3).toUtf8() + '\n');
    s_StoppedWritten.Set(
        lineStart +
        QCoreApplication::translate("StopSignals",
                                    "Проверка записи остановлена повторным Ctrl-C: все %1 блоков "
                                    "записаны, но не прочитаны назад. Прочитайте прибор "
                                    "(dravo-cli read) и сравните с тем, что записывали.")
            .arg(kImageBlocks)
            .toUtf8() +
        '\n');
    s_StoppedSeveral.Set(lineStart +
                         QCoreApplication::translate(
                             "StopSignals",
                             "Запись остановлена повторным Ctrl-C: приборы, запись в которые "
                             "шла, остались записанными не полностью; дописать каждый: "
                             "dravo-cli resume --port ПОРТ.")
                             .toUtf8() +
                         '\n');
}

void NoteBlocksWritten(int blocks)
{
    s_Blocks = blocks;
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
    s_Blocks = 0;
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
