#include "Trace.h"

#include "model/OutputFile.h"

#include "FrameCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace Trace {

namespace {

// The meanings are in the language in use, as the rest of a support request;
// the directions and characters are the same in every language.

// What the last request on a port asked, so that its reply can be read.
struct PortState
{
    enum class Asked
    {
        Nothing,
        Versions,
        Read,
        Write
    } asked = Asked::Nothing;
    int block = 0;
    // Set by the first versions reply traced on this port; until then block replies cannot be
    // checked.
    bool versionsKnown = false;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    QByteArray rejection; // the first byte of a write's reply that was not "U"
};

struct State
{
    std::mutex mutex;
    std::unique_ptr<QFile> file;
    QString pendingPath; // opened with the first line
    int keep = 0;
    // Oldest line first, at most `keep` of them.
    std::deque<QString> recent;
    QElapsedTimer clock;
    QHash<QString, PortState> ports;
};

State& Get()
{
    static State state;
    return state;
}

std::atomic<bool> g_Enabled{false};

// To be called under the lock after each change to the file, the pending path or `keep`. The clock
// starts the first time the trace is on and is not restarted, so times run on across a change of
// file.
void UpdateEnabled(State& s)
{
    g_Enabled = s.file || !s.pendingPath.isEmpty() || s.keep > 0;
    if (g_Enabled && !s.clock.isValid())
        s.clock.start();
}

// Under the lock.
void Put(State& s, const QString& port, const char* direction, const QString& chars,
         const QString& meaning)
{
    const QString line = QStringLiteral("%1 ms  %2  %3  %4  %5")
                             .arg(double(s.clock.nsecsElapsed()) / 1e6, 10, 'f', 1)
                             .arg(port, QLatin1String(direction), chars, meaning);
    if (!s.pendingPath.isEmpty()) {
        auto file = std::make_unique<QFile>();
        if (OutputFile::Open(*file, s.pendingPath, OutputFile::Mode::Stream))
            s.file = std::move(file);
        s.pendingPath.clear();
    }
    if (s.file) {
        s.file->write(line.toUtf8() + '\n');
        s.file->flush();
    }
    if (s.keep > 0) {
        s.recent.push_back(line);
        while (int(s.recent.size()) > s.keep)
            s.recent.pop_front();
    }
}

// High byte first: 01 02 gives 258. Both `at` and `at + 1` must lie within `b`.
quint16 Word(const QByteArray& b, int at)
{
    return quint16(quint8(b.at(at)) << 8 | quint8(b.at(at + 1)));
}

QString Versions(quint16 device, quint16 loader)
{
    return QStringLiteral("%1/%2").arg(device).arg(loader);
}

// Tells replies apart by the last request and by the length the reader waited for. It indexes
// `bytes` without looking at their size, so it is only for complete reads.
QString ReplyMeaning(PortState& p, const QByteArray& bytes, int expected)
{
    using Asked = PortState::Asked;
    if (p.asked == Asked::Versions && expected == Protocol::kVersionsReplySize) {
        p.versionsKnown = true;
        p.deviceVersion = Word(bytes, 0);
        p.loaderVersion = Word(bytes, 2);
        return QCoreApplication::translate("Trace", "версии %1")
            .arg(Versions(p.deviceVersion, p.loaderVersion));
    }
    if (p.asked == Asked::Read && expected == Protocol::kReplyLineSize) {
        // The versions seed the check sum, and they are known only if their reply went by while
        // the trace was on.
        if (!p.versionsKnown)
            return QCoreApplication::translate("Trace",
                                               "блок %1 (сумма не проверена: версии неизвестны)")
                .arg(p.block);
        quint8 frame[Protocol::kReplyFrameSize];
        FrameCodec::DecodeFrame(bytes.constData(), Protocol::kReplyLineSize - 1, frame);
        if (!FrameCodec::CheckFrame(frame, Protocol::kReplyFrameSize,
                                    FrameCodec::Seed(p.deviceVersion, p.loaderVersion)))
            return QCoreApplication::translate("Trace",
                                               "блок %1 повреждён: контрольная сумма не сходится")
                .arg(p.block);
        return QCoreApplication::translate("Trace", "блок %1").arg(p.block);
    }
    if (p.asked == Asked::Write && expected == Protocol::kAckSize) {
        if (bytes.at(0) == Protocol::kAck)
            return QCoreApplication::translate("Trace", "\"U\": блок %1 записан").arg(p.block);
        // This is already the start of the versions, so it is kept until the rest arrives in the
        // next read.
        p.rejection = bytes;
        return QCoreApplication::translate("Trace", "не \"U\": отказ, далее версии");
    }
    // The simulator sees a rejection whole.
    if (p.asked == Asked::Write && expected == Protocol::kVersionsReplySize &&
        bytes.at(0) != Protocol::kAck)
        return QCoreApplication::translate("Trace", "отказ в записи блока %1, версии %2")
            .arg(p.block)
            .arg(Versions(Word(bytes, 0), Word(bytes, 2)));
    if (p.asked == Asked::Write && expected == Protocol::kRejectionRestSize &&
        p.rejection.size() == Protocol::kAckSize) {
        // A device version can straddle the two reads: 01, then 02 00 03, joins to 01 02 00 03 and
        // shows as 258/3. The versions remembered for the check sum are left as they are.
        const QByteArray all = p.rejection + bytes;
        p.rejection.clear();
        return QCoreApplication::translate("Trace", "отказ в записи блока %1, версии %2")
            .arg(p.block)
            .arg(Versions(Word(all, 0), Word(all, 2)));
    }
    return QCoreApplication::translate("Trace", "ответ");
}

} // namespace

CResult OpenFile(const QString& path)
{
    auto file = std::make_unique<QFile>();
    if (const CResult opened = OutputFile::Open(*file, path, OutputFile::Mode::Stream); !opened)
        return CResult::Failed(
            QCoreApplication::translate("Trace", "Не удалось открыть файл журнала %1: %2")
                .arg(path, opened.Message()));
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.file = std::move(file);
    UpdateEnabled(s);
    return CResult();
}

CResult OpenFileWithFirstLine(const QString& path)
{
    // A terminal, a pipe or a FIFO (/dev/stdout among them) is opened now,
    // without waiting: one that nobody reads is said at once, not found out
    // by a program that hangs at its first exchange.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return OpenFile(path);
    // Writable now: an existing file for writing, a new one in its folder;
    // a link that leads nowhere is refused, as a folder is.
    const CResult writable =
        info.isDir() ? CResult::Failed(QCoreApplication::translate("Trace", "это папка"))
                     : OutputFile::CheckWritable(path);
    if (!writable)
        return CResult::Failed(
            QCoreApplication::translate("Trace", "Не удалось открыть файл журнала %1: %2")
                .arg(path, writable.Message()));
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.file.reset();
    s.pendingPath = path;
    UpdateEnabled(s);
    return CResult();
}

bool OpenDescriptor(int fd)
{
    auto file = std::make_unique<QFile>();
    // The descriptor stays its owner's: closing or replacing the trace file does not close it.
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::DontCloseHandle))
        return false;
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.file = std::move(file);
    UpdateEnabled(s);
    return true;
}

void CloseFile()
{
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.file.reset();
    // A file announced but not yet opened is then never made or truncated. Lines kept in memory go
    // on.
    s.pendingPath.clear();
    UpdateEnabled(s);
}

void KeepRecent(int lines)
{
    State& s = Get();
    std::lock_guard lock(s.mutex);
    // A negative count keeps none. Going from 5 kept lines to 2 drops the 3 oldest at once.
    s.keep = qMax(0, lines);
    while (int(s.recent.size()) > s.keep)
        s.recent.pop_front();
    UpdateEnabled(s);
}

QStringList Recent()
{
    State& s = Get();
    std::lock_guard lock(s.mutex);
    // A copy made under the lock, so the caller can go through it while other threads add lines.
    return QStringList(s.recent.begin(), s.recent.end());
}

bool Enabled()
{
    // Read without the lock, so that a trace that is off costs callers almost nothing.
    return g_Enabled;
}

namespace {

// The request's kind and block; Nothing for a line that is no request.
PortState::Asked ParseRequest(const QByteArray& line, int& block)
{
    using Asked = PortState::Asked;
    using Kind = FrameCodec::Request::Kind;
    const std::optional<FrameCodec::Request> request = FrameCodec::DecodeRequest(line);
    // `block` keeps the caller's value here; it is set only for a line that decodes.
    if (!request)
        return Asked::Nothing;
    // Requests carry an address, not a block number: an address of twice the block size is block
    // 2.
    block = int(request->Address() / Protocol::kBlockDataSize);
    switch (request->kind) {
    case Kind::ReadVersions:
        return Asked::Versions;
    case Kind::ReadBlock:
        return Asked::Read;
    case Kind::WriteBlock:
        return Asked::Write;
    case Kind::Unknown:
        break;
    }
    return Asked::Nothing;
}

} // namespace

QString RequestMeaning(const QByteArray& line)
{
    int block = 0;
    switch (ParseRequest(line, block)) {
    case PortState::Asked::Versions:
        return QCoreApplication::translate("Trace", "запрос версий");
    case PortState::Asked::Read:
        return QCoreApplication::translate("Trace", "чтение блока %1").arg(block);
    case PortState::Asked::Write:
        return QCoreApplication::translate("Trace", "запись блока %1").arg(block);
    case PortState::Asked::Nothing:
        break;
    }
    return QStringLiteral("?");
}

QString Printable(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        // Unsigned first: where char is signed, a byte such as 0xFF would be negative and print
        // wrongly.
        const quint8 b = quint8(c);
        // A backslash is doubled below, so that a sent backslash followed by "n" cannot be
        // mistaken for a line feed. Other unprintable bytes get two digits: 13 becomes \x0d.
        if (b == '\n')
            out += QStringLiteral("\\n");
        else if (b == '\\')
            out += QStringLiteral("\\\\");
        else if (b >= 0x20 && b < 0x7F)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return out;
}

void Sent(const QString& port, const QByteArray& bytes, bool ok)
{
    if (!g_Enabled)
        return;
    QString meaning = RequestMeaning(bytes);
    State& s = Get();
    std::lock_guard lock(s.mutex);
    PortState& p = s.ports[port];
    // Half a rejection left from the request before must not be joined to this one's reply.
    p.rejection.clear();
    // Noted even when sending failed.
    p.asked = ParseRequest(bytes, p.block);
    if (!ok)
        meaning += QCoreApplication::translate("Trace", " (не отправлено: ошибка порта)");
    Put(s, port, "->", Printable(bytes), meaning);
}

void Received(const QString& port, const QByteArray& bytes, int expected, ReadEnd end)
{
    if (!g_Enabled)
        return;
    State& s = Get();
    std::lock_guard lock(s.mutex);
    PortState& p = s.ports[port];
    QString meaning;
    switch (end) {
    case ReadEnd::Complete:
        // What was asked is not cleared afterwards: the rest of a rejected write comes as a second
        // read and still belongs to the same request.
        meaning = ReplyMeaning(p, bytes, expected);
        break;
    // Short replies are counted, not decoded, as the bytes that decoding would index may not be
    // there.
    case ReadEnd::TimedOut:
        meaning = QCoreApplication::translate("Trace", "тайм-аут: получено %1 из %2")
                      .arg(bytes.size())
                      .arg(expected);
        break;
    case ReadEnd::PortError:
        meaning = QCoreApplication::translate("Trace",
                                              "порт отказал (прибор отключен?): получено %1 из %2")
                      .arg(bytes.size())
                      .arg(expected);
        break;
    }
    Put(s, port, "<-", Printable(bytes), meaning);
}

void Discarded(const QString& port, const QByteArray& bytes)
{
    if (!g_Enabled || bytes.isEmpty())
        return;
    State& s = Get();
    std::lock_guard lock(s.mutex);
    // The port's last request is left alone, so a late reply does not change how the next one is
    // read.
    Put(s, port, "<-", Printable(bytes),
        QCoreApplication::translate("Trace", "поздний ответ, отброшен: %1 байт").arg(bytes.size()));
}

void Note(const QString& port, const QString& text)
{
    if (!g_Enabled)
        return;
    State& s = Get();
    std::lock_guard lock(s.mutex);
    Put(s, port, "--", QString(), text);
}

} // namespace Trace
