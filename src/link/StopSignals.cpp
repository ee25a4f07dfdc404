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
std::atomic<int> s_LiveLines{0};
std::atomic<int> s_NotesWritten{0};
// Standard error is a terminal: a note goes where a live display stood.
std::atomic<bool> s_Terminal{false};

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

void WriteText(const char* text)
{
    StopSource::WriteError(text, int(std::strlen(text)));
}

// A note on a line of its own where a live display stood: the display's
// lines are taken for it, and as many empty ones are left below it for the
// display's next drawing, which moves up by that many.
void WriteNoteInPlace(const Note& before, const Note* after = nullptr, int number = -1)
{
    const int live = s_Terminal.load() ? s_LiveLines.load() : 0;
    if (live > 0) {
        WriteText("\x1b[");
        WriteNumber(live);
        WriteText("A\r\x1b[J");
    } else if (s_Terminal.load()) {
        WriteText("\r\x1b[K");
    }
    WriteNote(before);
    if (number >= 0)
        WriteNumber(number);
    if (after)
        WriteNote(*after);
    for (int i = 0; i < live; ++i)
        WriteText("\n");
    s_NotesWritten.fetch_add(1);
}

// The second Ctrl-C while an image is being written: what it leaves behind.
void TellStoppedWrite()
{
    const int sections = s_Sections.load();
    if (sections == 0)
        return;
    if (sections > 1) {
        WriteNoteInPlace(s_StoppedSeveral);
        return;
    }
    const int blocks = s_Blocks.load();
    if (blocks >= kImageBlocks) {
        WriteNoteInPlace(s_StoppedWritten);
        return;
    }
    WriteNoteInPlace(s_StoppedBefore, &s_StoppedAfter, blocks);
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
        WriteNoteInPlace(s_HeldNote);
    }
}

} // namespace

namespace StopSignals {

void PrepareNote(const QString& port)
{
    // On a terminal a live display may be drawn: a note takes its place, on
    // a line of its own that stays, and the display goes on below it.
    s_Terminal = Console::IsTerminal(stderr);
    const QString resume =
        QStringLiteral("dravo-cli resume --port %1")
            .arg(port.isEmpty() ? QCoreApplication::translate("StopSignals", "ПОРТ") : port);
    s_HeldNote.Set(QCoreApplication::translate(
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
    s_StoppedBefore.Set(stopped.left(at).toUtf8());
    s_StoppedAfter.Set(stopped.mid(at + 3).toUtf8() + '\n');
    s_StoppedWritten.Set(
        QCoreApplication::translate("StopSignals",
                                    "Проверка записи остановлена повторным Ctrl-C: все %1 блоков "
                                    "записаны, но не прочитаны назад. Прочитайте прибор "
                                    "(dravo-cli read) и сравните с тем, что записывали.")
            .arg(kImageBlocks)
            .toUtf8() +
        '\n');
    s_StoppedSeveral.Set(QCoreApplication::translate(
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

void NoteLiveLines(int lines)
{
    s_LiveLines = lines;
}

int NotesWritten()
{
    return s_NotesWritten.load();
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

bool WriteInProgress()
{
    return s_Sections.load() > 0;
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
    // A refused section gave its count back in the constructor already.
    if (m_Open)
        s_Sections.fetch_sub(1);
}

void ResetForTest()
{
    s_Received = 0;
}

} // namespace StopSignals
