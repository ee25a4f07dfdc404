#include "FuzzEntries.h"

#include "cli/CliContext.h"
#include "cli/CliMain.h"
#include "cli/ImageReport.h"
#include "cli/ProvisionReport.h"
#include "link/DeviceChannel.h"
#include "link/DeviceOps.h"
#include "link/FrameCodec.h"
#include "link/Protocol.h"
#include "link/ReplyEcho.h"
#include "link/SafeWrite.h"
#include "link/StopSignals.h"
#include "link/Trace.h"
#include "model/ImageFields.h"
#include "model/ImageFile.h"
#include "model/NumberText.h"
#include "model/ParamDravo.h"
#include "model/ParamRules.h"
#include "model/ProgressSink.h"
#include "model/Reporter.h"
#include "model/SensorCatalog.h"
#include "model/TemplateImage.h"
#include "store/BackupStore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace FuzzEntries {
namespace {

[[noreturn]] void Fail(const char* what, int line)
{
    std::fprintf(stderr, "fuzz check failed (FuzzEntries.cpp:%d): %s\n", line, what);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            Fail(#cond, __LINE__);                                                                 \
    } while (0)

// Reads the input front to back; past its end every byte is 0, so that a
// short input still runs an operation to its end.
class CInput
{
public:
    CInput(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    QByteArray Bytes(size_t n, bool pad)
    {
        const size_t have = std::min(n, m_Size - m_Pos);
        QByteArray b(reinterpret_cast<const char*>(m_Data + m_Pos), qsizetype(have));
        m_Pos += have;
        if (pad)
            b.append(qsizetype(n - have), '\0');
        return b;
    }
    quint16 Word() { return quint16(Byte() << 8 | Byte()); }
    size_t Pos() const { return m_Pos; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

// ---- an independent model of the line protocol -----------------------------

// Its own code, the protocol's numbers shared with the program.
using namespace Protocol;
constexpr int kBlockLineSize = LineSize(kBlockFrameSize);
constexpr int kShortLineSize = LineSize(kRequestSize);

quint8 RefOpcodeByte(Opcode opcode, int i)
{
    return quint8(quint16(opcode) >> (8 * (1 - i)));
}

quint32 RefAddress(const quint8* f)
{
    return quint32(f[kAddressOffset] | f[kAddressOffset + 1] << 8 | f[kAddressOffset + 2] << 16 |
                   quint32(f[kAddressOffset + 3]) << 24);
}

quint32 RefSum(const quint8* f, int words, quint32 seed)
{
    quint32 a = seed & 0xFFFF, b = seed >> 16;
    for (int k = 0; k < words; ++k) {
        a = (a + (f[2 * k] | f[2 * k + 1] << 8)) & 0xFFFF;
        b = (b + a) & 0xFFFF;
    }
    return b << 16 | a;
}

void RefSeal(quint8* f, int words, quint32 seed)
{
    const quint32 s = RefSum(f, words, seed);
    const quint32 a = s & 0xFFFF, b = s >> 16;
    const quint32 c0 = (65536 - (a + b) % 65536) % 65536;
    f[2 * words] = quint8(c0);
    f[2 * words + 1] = quint8(c0 >> 8);
    f[2 * words + 2] = quint8(b);
    f[2 * words + 3] = quint8(b >> 8);
}

QByteArray RefEncode(const quint8* f, int n)
{
    QByteArray line;
    for (int i = 0; i < n; ++i) {
        line.append(char(kFirstLetter + (f[i] >> 4)));
        line.append(char(kFirstLetter + (f[i] & 15)));
    }
    line.append(kLineEnd);
    return line;
}

quint8 RefNibble(char c)
{
    return quint8((quint8(c) - 7) & 15);
}

void RefDecode(const char* chars, int pairs, quint8* out)
{
    for (int i = 0; i < pairs; ++i)
        out[i] = quint8(RefNibble(chars[2 * i]) << 4 | RefNibble(chars[2 * i + 1]));
}

quint32 SeedOf(quint16 device, quint16 loader)
{
    return quint32(device) << 16 | loader;
}

QByteArray RefVersionsLine()
{
    quint8 f[kRequestSize] = {};
    f[kOpcodeOffset] = RefOpcodeByte(Opcode::ReadVersions, 0);
    f[kOpcodeOffset + 1] = RefOpcodeByte(Opcode::ReadVersions, 1);
    return RefEncode(f, kRequestSize);
}

QByteArray RefReadLine(quint32 address, quint32 seed)
{
    quint8 f[kRequestSize] = {};
    f[kOpcodeOffset] = RefOpcodeByte(Opcode::ReadBlock, 0);
    f[kOpcodeOffset + 1] = RefOpcodeByte(Opcode::ReadBlock, 1);
    f[kAddressOffset] = quint8(address);
    f[kAddressOffset + 1] = quint8(address >> 8);
    RefSeal(f, SealedWords(kRequestSize), seed);
    return RefEncode(f, kRequestSize);
}

QByteArray RefWriteLine(quint32 address, const quint8* data8, quint32 seed)
{
    quint8 f[kWriteRequestSize] = {};
    f[kOpcodeOffset] = RefOpcodeByte(Opcode::WriteBlock, 0);
    f[kOpcodeOffset + 1] = RefOpcodeByte(Opcode::WriteBlock, 1);
    f[kAddressOffset] = quint8(address);
    f[kAddressOffset + 1] = quint8(address >> 8);
    std::memcpy(f + kBlockDataOffset, data8, kBlockDataSize);
    RefSeal(f, SealedWords(kWriteRequestSize), seed);
    return RefEncode(f, kWriteRequestSize);
}

// ---- the in-memory converter ------------------------------------------------

// A converter with its own memory, for the write road: its versions seal its
// replies and check the requests (one sealed with other versions goes
// unanswered), reads are answered from its image and acknowledged writes
// stored into it, unless the script says otherwise.
struct CConverterUnit
{
    quint16 device = 0;
    quint16 loader = 0;
    CParamDravo memory;
};

// Replies to each request as the next control byte of the input says: a good
// reply, silence, a short, raw, damaged or late reply, a failed write, a port
// that is gone, a rejection.
//
// Without a unit, good replies are sealed from the versions the host holds at
// that moment, so that the operations get past the sum check and on to later
// blocks. Input per request: the control byte; then what a good reply takes,
// drawn whatever the control says (versions: 4 bytes; block read: 8 data bytes
// and the 53rd character; write: nothing); then what the control's kind takes
// (raw: a length and that many bytes; damage: position and mask; rejection:
// 4 bytes). Control % 10: 0-3 good, 4 silence, 5 cut short, 6 raw, 7 write
// fails, 8 port gone, 9 damaged or rejected; 220 and above: the good reply
// arrives late, during the next exchange.
//
// With a unit, 0-3 are kinds of its own answer, and the late reply (220 and
// above) is of the kind 0-3 that the control ends in (0 for 4-9). A read gets
// 0 its block with the request's first bytes before it, 1 its block behind 14
// bytes of the input (a converter that does not echo), 2 another block (the
// next input byte) behind that block's request bytes (a reply that lost its
// way), 3 another block behind 14 bytes of the input; then the 53rd character.
// A write is 0 and 3 stored and acknowledged, 1 acknowledged and forgotten,
// 2 stored into another block (the next input byte) and acknowledged; the
// unit also stores it when the reply is cut short or late.
class CScriptChannel final : public IDeviceChannel
{
public:
    CScriptChannel(const uint8_t* data, size_t size, const quint16& device, const quint16& loader,
                   CConverterUnit* unit = nullptr, int maxLines = 1 + 128 + 65)
        : m_In(data, size), m_Device(device), m_Loader(loader), m_Unit(unit), m_MaxLines(maxLines)
    {
    }

    bool IsOpen() const override { return m_Open; }

    // What the host has learnt of this converter's replies: the code under
    // test and the reference model each keep theirs on their own channel.
    CReplyEcho echo;

    bool Write(const QByteArray& line) override
    {
        // No operation sequence of the target may send more.
        FUZZ_CHECK(m_Lines.size() < m_MaxLines);
        m_Lines.append(line);
        if (!m_Open)
            return false;
        const uint8_t ctrl = m_In.Byte();
        if (ctrl % 10 == 7)
            return false;
        // The port drops what is pending before a request; a late reply to the
        // previous one arrives after that.
        m_Pending = m_Late;
        m_Late.clear();
        const int kind = ctrl >= 220 ? (ctrl % 10 < 4 ? ctrl % 10 : 0) : ctrl % 10;
        const bool heard = kind < 4 || kind == 5;
        const QByteArray good =
            m_Unit ? UnitReply(line, kind < 4 ? kind : 0, heard) : GoodReply(line);
        if (ctrl >= 220) {
            m_Late = good;
            return true;
        }
        switch (ctrl % 10) {
        case 4: // silence
            break;
        case 5: // cut short
            m_Pending += good.left((ctrl / 10) % qMax<qsizetype>(good.size(), 1));
            break;
        case 6: // whatever the input holds
            m_Pending += m_In.Bytes(m_In.Byte(), false);
            break;
        case 8: // the port is gone once the request has left
            m_Open = false;
            m_Gone = true;
            break;
        case 9:
            if (line.size() == kBlockLineSize) {
                // Another first byte (or "U" after all) and three more.
                m_Pending += m_In.Bytes(4, true);
            } else {
                // A unit may not have answered at all: then nothing to damage.
                QByteArray bad = good;
                const int at = m_In.Byte() % qMax<qsizetype>(bad.size(), 1);
                const char mask = char(m_In.Byte() | 1);
                if (!bad.isEmpty())
                    bad[at] = char(bad[at] ^ mask);
                m_Pending += bad;
            }
            break;
        default:
            m_Pending += good;
            break;
        }
        return true;
    }

    bool ReadExact(int count, QByteArray& out) override
    {
        FUZZ_CHECK(count == kAckSize || count == kRejectionRestSize ||
                   count == kVersionsReplySize || count == kReplyLineSize);
        out = m_Pending.left(count);
        m_Pending.remove(0, out.size());
        if (m_Unit && out.size() == count)
            Witness(out);
        return out.size() == count;
    }

    const QList<QByteArray>& Lines() const { return m_Lines; }
    // The port went away during the exchanges.
    bool Gone() const { return m_Gone; }
    // Replies delivered that carried other bytes than the unit holds for the
    // block asked for and that the host had no way to tell from the truth:
    // behind an exact echo of the request, or behind no echo while the host
    // had not seen one yet. Only these may make the host believe a lie.
    int Deceptions() const { return m_Deceptions; }
    // The data of the last write line of each block whose "U" was delivered.
    const QByteArray& Acknowledged(int block) const { return m_Acked[size_t(block)]; }

private:
    QByteArray GoodReply(const QByteArray& line)
    {
        const quint32 seed = SeedOf(m_Device, m_Loader);
        if (line == RefVersionsLine())
            return m_In.Bytes(kVersionsReplySize, true);
        // Every other request is sealed from the versions held right now.
        quint8 f[kBlockFrameSize] = {};
        const int n = CheckRequest(line, f);
        FUZZ_CHECK(RefSum(f, n / 2, seed) == 0);
        if (n == kWriteRequestSize)
            return QByteArray(1, kAck);
        quint8 r[kReplyFrameSize] = {};
        std::memcpy(r, f, kBlockDataOffset);
        const QByteArray payload = m_In.Bytes(kBlockDataSize, true);
        std::memcpy(r + kBlockDataOffset, payload.constData(), kBlockDataSize);
        RefSeal(r, SealedWords(kReplyFrameSize), seed);
        QByteArray reply = RefEncode(r, kReplyFrameSize);
        // The line end is never looked at.
        reply[kReplyLineSize - 1] = char(m_In.Byte());
        return reply;
    }

    // A request as the host must always send it; its frame into `f`, its size back.
    int CheckRequest(const QByteArray& line, quint8* f)
    {
        FUZZ_CHECK(line.size() == kShortLineSize || line.size() == kBlockLineSize);
        FUZZ_CHECK(line.endsWith(kLineEnd));
        for (int i = 0; i + 1 < line.size(); ++i)
            FUZZ_CHECK(line[i] >= kFirstLetter && line[i] <= kLastLetter);
        const int n = int(line.size() / 2);
        RefDecode(line.constData(), n, f);
        const quint32 address = RefAddress(f);
        FUZZ_CHECK(address % kBlockDataSize == 0 && address < quint32(CParamDravo::Size));
        const Opcode opcode = n == kWriteRequestSize ? Opcode::WriteBlock : Opcode::ReadBlock;
        FUZZ_CHECK(f[kOpcodeOffset] == RefOpcodeByte(opcode, 0) &&
                   f[kOpcodeOffset + 1] == RefOpcodeByte(opcode, 1));
        return n;
    }

    QByteArray UnitReply(const QByteArray& line, int kind, bool heard)
    {
        const quint32 seed = SeedOf(m_Unit->device, m_Unit->loader);
        if (line == RefVersionsLine()) {
            const quint8 v[kVersionsReplySize] = {
                quint8(m_Unit->device >> 8), quint8(m_Unit->device), quint8(m_Unit->loader >> 8),
                quint8(m_Unit->loader)};
            return QByteArray(reinterpret_cast<const char*>(v), kVersionsReplySize);
        }
        quint8 f[kBlockFrameSize] = {};
        const int n = CheckRequest(line, f);
        // Sealed with other versions than the unit's: it does not answer.
        if (RefSum(f, n / 2, seed) != 0)
            return QByteArray();
        const int block = int(RefAddress(f)) / kBlockDataSize;
        quint8* memory = m_Unit->memory.data();
        if (n == kWriteRequestSize) {
            const int to = kind == 2 ? m_In.Byte() % CParamDravo::BlockCount : block;
            if (heard && kind != 1)
                std::memcpy(memory + to * kBlockDataSize, f + kBlockDataOffset, kBlockDataSize);
            return QByteArray(1, kAck);
        }
        const int from = kind >= 2 ? m_In.Byte() % CParamDravo::BlockCount : block;
        quint8 r[kReplyFrameSize] = {};
        if (kind == 1 || kind == 3) {
            const QByteArray header = m_In.Bytes(kBlockDataOffset, true);
            std::memcpy(r, header.constData(), kBlockDataOffset);
        } else {
            std::memcpy(r, f, kBlockDataOffset);
            const quint32 address = quint32(from * kBlockDataSize);
            for (int i = 0; i < kAddressSize; ++i)
                r[kAddressOffset + i] = quint8(address >> (8 * i));
        }
        std::memcpy(r + kBlockDataOffset, memory + from * kBlockDataSize, kBlockDataSize);
        RefSeal(r, SealedWords(kReplyFrameSize), seed);
        QByteArray reply = RefEncode(r, kReplyFrameSize);
        reply[kReplyLineSize - 1] = char(m_In.Byte());
        return reply;
    }

    // What the host got, against what the unit holds.
    void Witness(const QByteArray& got)
    {
        const QByteArray& line = m_Lines.last();
        if (line.size() == kBlockLineSize && got.size() == kAckSize && got[0] == kAck) {
            quint8 f[kWriteRequestSize];
            RefDecode(line.constData(), kWriteRequestSize, f);
            m_Acked[RefAddress(f) / kBlockDataSize] =
                QByteArray(reinterpret_cast<const char*>(f + kBlockDataOffset), kBlockDataSize);
        }
        if (line.size() != kShortLineSize || got.size() != kReplyLineSize)
            return;
        quint8 request[kRequestSize];
        RefDecode(line.constData(), kRequestSize, request);
        quint8 reply[kReplyFrameSize];
        RefDecode(got.constData(), kReplyFrameSize, reply);
        const int block = int(RefAddress(request)) / kBlockDataSize;
        if (std::memcmp(reply + kBlockDataOffset, m_Unit->memory.data() + block * kBlockDataSize,
                        kBlockDataSize) == 0)
            return;
        // A reply whose sum fails is refused whatever it carries: known only
        // when the request was sealed with the unit's versions.
        if (RefSum(request, kRequestSize / 2, SeedOf(m_Unit->device, m_Unit->loader)) == 0 &&
            RefSum(reply, kReplyFrameSize / 2, SeedOf(m_Unit->device, m_Unit->loader)) != 0)
            return;
        const bool exact = std::memcmp(reply, request, kBlockDataOffset) == 0;
        bool echoShaped = reply[kOpcodeOffset] == request[kOpcodeOffset] &&
                          reply[kOpcodeOffset + 1] == request[kOpcodeOffset + 1];
        for (int i = kAddressOffset + kAddressSize; i < kBlockDataOffset; ++i)
            echoShaped = echoShaped && reply[i] == 0;
        if (exact || (!echoShaped && !echo.Required()))
            ++m_Deceptions;
    }

    CInput m_In;
    const quint16& m_Device;
    const quint16& m_Loader;
    CConverterUnit* m_Unit;
    int m_MaxLines;
    bool m_Open = true;
    bool m_Gone = false;
    int m_Deceptions = 0;
    QByteArray m_Pending;
    QByteArray m_Late;
    QList<QByteArray> m_Lines;
    std::array<QByteArray, CParamDravo::BlockCount> m_Acked;
};

// The operations as written down for the converter, step by step, to compare
// the real ones with.
bool RefReadVersions(IDeviceChannel& ch, quint16& device, quint16& loader)
{
    QByteArray r;
    if (!ch.Write(RefVersionsLine()) || !ch.IsOpen() || !ch.ReadExact(kVersionsReplySize, r))
        return false;
    device = quint16(quint8(r[0]) << 8 | quint8(r[1]));
    loader = quint16(quint8(r[2]) << 8 | quint8(r[3]));
    return true;
}

// One block, two attempts. A reply that checks must also belong to the
// request: one shaped as the echo of a read request (its opcode, zeros after
// the address) must be the echo of this one, and once the converter has
// echoed, every reply must be.
bool RefReadBlock(CScriptChannel& ch, quint32 seed, int block, CParamDravo& image)
{
    const QByteArray line = RefReadLine(quint32(block * kBlockDataSize), seed);
    quint8 request[kRequestSize];
    RefDecode(line.constData(), kRequestSize, request);
    for (int attempts = 2; attempts > 0; --attempts) {
        QByteArray r;
        if (!ch.Write(line) || !ch.IsOpen() || !ch.ReadExact(kReplyLineSize, r))
            continue;
        quint8 f[kReplyFrameSize];
        RefDecode(r.constData(), kReplyFrameSize, f);
        if (RefSum(f, kReplyFrameSize / 2, seed) != 0)
            continue;
        const bool own = std::memcmp(f, request, kBlockDataOffset) == 0;
        bool shaped = f[kOpcodeOffset] == request[kOpcodeOffset] &&
                      f[kOpcodeOffset + 1] == request[kOpcodeOffset + 1];
        for (int i = kAddressOffset + kAddressSize; i < kBlockDataOffset; ++i)
            shaped = shaped && f[i] == 0;
        if (own || shaped)
            ch.echo.Require();
        if (!own && ch.echo.Required())
            continue;
        std::memcpy(image.data() + block * kBlockDataSize, f + kBlockDataOffset, kBlockDataSize);
        return true;
    }
    return false;
}

bool RefReadImage(CScriptChannel& ch, quint16 device, quint16 loader, CParamDravo& dev,
                  CParamDravo& work, int& index, const SensorCatalog& sensors)
{
    for (int block = 0; block < CParamDravo::BlockCount; ++block)
        if (!RefReadBlock(ch, SeedOf(device, loader), block, dev))
            return false;
    work = dev;
    index = FindSensor(sensors, dev);
    return true;
}

bool RefWriteImage(IDeviceChannel& ch, quint16& device, quint16& loader, const CParamDravo& work,
                   QStringList& messages)
{
    int attempts = 2;
    for (int block = 0; block < CParamDravo::BlockCount; ++block) {
        const int address = block * kBlockDataSize;
        const QByteArray line =
            RefWriteLine(quint32(address), work.data() + address, SeedOf(device, loader));
        for (;;) {
            QByteArray first, rest;
            if (ch.Write(line) && ch.IsOpen() && ch.ReadExact(kAckSize, first)) {
                if (first[0] == kAck)
                    break;
                if (ch.IsOpen() && ch.ReadExact(kRejectionRestSize, rest)) {
                    const QByteArray r = first + rest;
                    device = quint16(quint8(r[0]) << 8 | quint8(r[1]));
                    loader = quint16(quint8(r[2]) << 8 | quint8(r[3]));
                    messages << DeviceOpsText::WriteRejected(device, loader);
                    return false;
                }
            }
            if (--attempts == 0)
                return false;
        }
    }
    return true;
}

class CRecordingReporter final : public CReporter
{
public:
    void Report(const QString&, const QString& text, Kind kind) override
    {
        FUZZ_CHECK(kind == Kind::Error);
        m_Texts << text;
    }
    QStringList m_Texts;
};

// Begin, positions that only grow within the range, End; again for each
// operation, never one inside another.
class CCheckedProgress final : public CProgressSink
{
public:
    void Begin(const QString&, int lower, int upper) override
    {
        FUZZ_CHECK(!m_Inside && lower <= upper);
        m_Inside = true;
        ++m_Scopes;
        m_Lower = lower;
        m_Upper = upper;
        m_Pos = lower;
    }
    void SetPos(int pos) override
    {
        FUZZ_CHECK(m_Inside);
        FUZZ_CHECK(pos >= m_Pos && pos >= m_Lower && pos <= m_Upper);
        m_Pos = pos;
    }
    void End() override
    {
        FUZZ_CHECK(m_Inside);
        m_Inside = false;
    }
    // Exactly one operation shown, and ended.
    bool EndedOnce() const { return m_Scopes == 1 && !m_Inside; }
    int m_Pos = 0, m_Lower = 0, m_Upper = 0, m_Scopes = 0;
    bool m_Inside = false;
};

CParamDravo Pattern(int mul, int add)
{
    CParamDravo p;
    for (int i = 0; i < CParamDravo::Size; ++i)
        p.m_Data[size_t(i)] = quint8(i * mul + add);
    return p;
}

struct OpsState
{
    quint16 device = 0, loader = 0;
    CParamDravo dev = Pattern(13, 1), work = Pattern(29, 7);
    int index = -7;
    QStringList messages;
    bool versionsOk = false, readOk = false, writeOk = false;
};

// ---- the number checks ------------------------------------------------------

bool InStrictAlphabet(QStringView t)
{
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.' || u == u',' ||
              u == u'e' || u == u'E'))
            return false;
    }
    return true;
}

bool IsCSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

QStringView CTrimmed(QStringView t)
{
    while (!t.isEmpty() && IsCSpace(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && IsCSpace(t.back()))
        t.chop(1);
    return t;
}

qint32 RefLeadingInt(QStringView t)
{
    qsizetype i = 0;
    while (i < t.size() && IsCSpace(t[i]))
        ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        neg = t[i++] == u'-';
    long double v = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
        v = std::min<long double>(v * 10 + (t[i++].unicode() - u'0'), 1e12L);
    if (neg)
        v = -v;
    return qint32(std::clamp<long double>(v, std::numeric_limits<qint32>::min(),
                                          std::numeric_limits<qint32>::max()));
}

void CheckRules(float f, const SensorCatalog& sensors, int recIndex, int mode)
{
    const tagSTSENSORS& rec = sensors[recIndex];
    // The value in every checked field at once, and in each alone.
    for (int field = 0; field < 6; ++field) {
        ParamRules::ParamValues v;
        v.RangeLow = rec.LimitLow;
        v.RangeHigh = rec.LimitHigh;
        v.LpfTime = 1.0f;
        v.DacAlarm = 0.0f;
        v.FilterBand = 0.0f;
        switch (field) {
        case 0:
            v.RangeLow = f;
            break;
        case 1:
            v.RangeHigh = f;
            break;
        case 2:
            v.LpfTime = f;
            break;
        case 3:
            v.DacAlarm = f;
            break;
        case 4:
            v.FilterBand = f;
            break;
        default:
            v.RangeLow = v.RangeHigh = v.LpfTime = v.DacAlarm = v.FilterBand = f;
            break;
        }
        const ParamRules::ParamCheckResult r = ParamRules::CheckParams(v, &rec);
        FUZZ_CHECK(r.Passed() == (r.check == ParamRules::ParamCheck::Ok ||
                                  r.check == ParamRules::ParamCheck::BandTooSmall));
        FUZZ_CHECK(r.check == ParamRules::ParamCheck::Ok || !r.text.isEmpty());
        if (r.Passed()) {
            // What passes is what may be written: every bound holds.
            FUZZ_CHECK(v.RangeLow >= rec.LimitLow && v.RangeLow <= rec.LimitHigh);
            FUZZ_CHECK(v.RangeHigh >= rec.LimitLow && v.RangeHigh <= rec.LimitHigh);
            FUZZ_CHECK(v.LpfTime >= 0.0f && v.LpfTime <= 320.0f);
            FUZZ_CHECK(std::isfinite(v.DacAlarm) && v.DacAlarm <= 24.0f);
            FUZZ_CHECK(std::isfinite(v.FilterBand) &&
                       (r.ClearBand() || v.FilterBand <= std::fabs(v.RangeHigh - v.RangeLow)));
        }
        FUZZ_CHECK(ParamRules::CheckParams(v, nullptr).check ==
                   ParamRules::ParamCheck::UnknownSensor);
    }
    const ParamRules::DacCalibrationBounds b = ParamRules::CalibrationBounds(mode);
    {
        // A present calibration must fit the mode; an absent one is not looked at.
        ParamRules::ParamValues v;
        v.RangeLow = rec.LimitLow;
        v.RangeHigh = rec.LimitHigh;
        v.LpfTime = 1.0f;
        v.DacMode = mode;
        v.DacCalLow = v.DacCalHigh = f;
        FUZZ_CHECK(ParamRules::CheckParams(v, &rec).Passed());
        v.HasDacCalibration = true;
        const ParamRules::ParamCheckResult r = ParamRules::CheckParams(v, &rec);
        FUZZ_CHECK(r.Passed() == (ParamRules::CheckCalibration(f, f, b) == 0));
        FUZZ_CHECK(r.Passed() || r.focus == ParamRules::ParamField::DacCalibration);
    }
    FUZZ_CHECK(ParamRules::CalibrationInRange(f, b.CalLowMin, b.CalLowMax) ==
               (std::isfinite(f) && f >= b.CalLowMin && f <= b.CalLowMax));
    const int bad = ParamRules::CheckCalibration(f, f, b);
    FUZZ_CHECK(bad >= 0 && bad <= 2);
    if (bad == 0) {
        FUZZ_CHECK(ParamRules::CalibrationInRange(f, b.CalLowMin, b.CalLowMax));
        FUZZ_CHECK(ParamRules::CalibrationInRange(f, b.CalHighMin, b.CalHighMax));
    }
    FUZZ_CHECK(!ParamRules::CalibrationRangeText(b.CalLowMin, b.CalLowMax).isEmpty());
    FUZZ_CHECK(!ParamRules::RangeLimitsText(f, f).isEmpty());
}

const SensorCatalog& BuiltIn()
{
    static const SensorCatalog sensors = [] {
        SensorCatalog s;
        FillDefaultSensors(s);
        return s;
    }();
    return sensors;
}

bool SameRecord(const tagSTSENSORS& a, const tagSTSENSORS& b)
{
    return a.Name == b.Name && a.ImageFile == b.ImageFile && a.SensorClass == b.SensorClass &&
           a.SensorType == b.SensorType && a.Unit == b.Unit &&
           std::memcmp(&a.LimitLow, &b.LimitLow, sizeof(float)) == 0 &&
           std::memcmp(&a.LimitHigh, &b.LimitHigh, sizeof(float)) == 0;
}

const QTemporaryDir& Scratch()
{
    static const QTemporaryDir dir;
    return dir;
}

void WriteScratch(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
}

// ---- the write road ---------------------------------------------------------

// The blocks that the identity read asks for: every one holding a byte the
// converter owns.
bool IsIdentityBlock(int block)
{
    for (int i = 0; i < kBlockDataSize; ++i)
        if (IsDeviceOwned(block * kBlockDataSize + i))
            return true;
    return false;
}

bool RefReadIdentity(CScriptChannel& ch, quint16& device, quint16& loader, CParamDravo& image)
{
    quint16 d = 0, l = 0;
    if (!RefReadVersions(ch, d, l))
        return false;
    CParamDravo read = image;
    for (int block = 0; block < CParamDravo::BlockCount; ++block)
        if (IsIdentityBlock(block) && !RefReadBlock(ch, SeedOf(d, l), block, read))
            return false;
    device = d;
    loader = l;
    image = read;
    return true;
}

bool RefSameConverter(const CReadConverter& read, quint16 device, quint16 loader,
                      const CParamDravo& image)
{
    if (device != read.deviceVersion || loader != read.loaderVersion)
        return false;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i) && image.Byte(i) != read.device.Byte(i))
            return false;
    return true;
}

SafeWrite::Proof RefWriteAndProve(CScriptChannel& ch, quint16& device, quint16& loader,
                                  const CParamDravo& work, bool verify, CParamDravo& back,
                                  QList<int>& differ, QString& refusal)
{
    differ.clear();
    QStringList messages;
    if (!RefWriteImage(ch, device, loader, work, messages)) {
        refusal = messages.value(0);
        return SafeWrite::Proof::NotWritten;
    }
    if (!verify)
        return SafeWrite::Proof::Unchecked;
    CParamDravo read;
    for (int block = 0; block < CParamDravo::BlockCount; ++block)
        if (!RefReadBlock(ch, SeedOf(device, loader), block, read))
            return SafeWrite::Proof::ReadBackFailed;
    back = read;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (read.Byte(i) != work.Byte(i))
            differ << i;
    return differ.isEmpty() ? SafeWrite::Proof::Proved : SafeWrite::Proof::Differs;
}

// Qt 6.4 compares two empty lists of numbers with a null pointer to memcmp.
bool SameOffsets(const QList<int>& a, const QList<int>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// How a write along the road ended, as the model and the program tell it.
struct RoadEnd
{
    SafeWrite::Outcome outcome = SafeWrite::Outcome::Absent;
    ParamRules::ParamCheck check = ParamRules::ParamCheck::Ok;
    CParamDravo written;
    CParamDravo back;
    QList<int> differ;
    quint16 device = 0;
    quint16 loader = 0;
    QString refusal;
    bool operator==(const RoadEnd& o) const
    {
        return outcome == o.outcome && check == o.check && written == o.written && back == o.back &&
               SameOffsets(differ, o.differ) && device == o.device && loader == o.loader &&
               refusal == o.refusal;
    }
};

RoadEnd RefWriteTo(CScriptChannel& ch, const SafeWrite::Found& found, const CParamDravo& work,
                   bool verify, bool stopped)
{
    RoadEnd r;
    r.written = work;
    r.device = found.deviceVersion;
    r.loader = found.loaderVersion;
    if (found.identity != SafeWrite::Identity::Same) {
        r.outcome = found.identity == SafeWrite::Identity::Other ? SafeWrite::Outcome::Other
                                                                 : SafeWrite::Outcome::Absent;
        return r;
    }
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i))
            r.written.SetByte(i, found.device.Byte(i));
    const ParamRules::ParamCheckResult check =
        ParamRules::CheckForConverter(r.written, found.device, BuiltIn());
    r.check = check.check;
    if (!check.Passed()) {
        r.outcome = SafeWrite::Outcome::Refused;
        return r;
    }
    if (check.ClearBand())
        r.written.SetPeakFilterBand(0.0f);
    if (stopped) {
        r.outcome = SafeWrite::Outcome::Interrupted;
        return r;
    }
    switch (
        RefWriteAndProve(ch, r.device, r.loader, r.written, verify, r.back, r.differ, r.refusal)) {
    case SafeWrite::Proof::Proved:
        r.outcome = SafeWrite::Outcome::Proved;
        break;
    case SafeWrite::Proof::Unchecked:
        r.outcome = SafeWrite::Outcome::Unchecked;
        break;
    case SafeWrite::Proof::NotWritten:
        r.outcome = SafeWrite::Outcome::NotWritten;
        break;
    case SafeWrite::Proof::ReadBackFailed:
        r.outcome = SafeWrite::Outcome::ReadBackFailed;
        break;
    case SafeWrite::Proof::Differs:
        r.outcome = SafeWrite::Outcome::Differs;
        break;
    }
    return r;
}

// What must hold of a proof whatever the line did: a success only with every
// block acknowledged for the bytes sent and the port there to the end; Proved
// only with all 512 bytes read back as sent, and then, unless the line told a
// lie the host could not see through, held by the converter; the read-back
// image given back only when it was whole.
void CheckProof(const CScriptChannel& ch, int deceptionsBefore, const CConverterUnit& unit,
                SafeWrite::Proof proof, const CParamDravo& sent, bool verify,
                const CParamDravo& back, const CParamDravo& back0, const QList<int>& differ)
{
    using SafeWrite::Proof;
    const bool readBack = proof == Proof::Proved || proof == Proof::Differs;
    FUZZ_CHECK(readBack || back == back0);
    FUZZ_CHECK(verify || (proof != Proof::Proved && proof != Proof::Differs &&
                          proof != Proof::ReadBackFailed));
    FUZZ_CHECK(!verify || proof != Proof::Unchecked);
    QList<int> offsets;
    if (readBack)
        for (int i = 0; i < CParamDravo::Size; ++i)
            if (back.Byte(i) != sent.Byte(i))
                offsets << i;
    FUZZ_CHECK(SameOffsets(differ, offsets));
    FUZZ_CHECK(proof != Proof::Differs || !differ.isEmpty());
    if (proof == Proof::Proved || proof == Proof::Unchecked) {
        FUZZ_CHECK(!ch.Gone());
        for (int b = 0; b < CParamDravo::BlockCount; ++b)
            FUZZ_CHECK(ch.Acknowledged(b) ==
                       QByteArray(reinterpret_cast<const char*>(sent.data() + b * kBlockDataSize),
                                  kBlockDataSize));
    }
    if (proof == Proof::Proved) {
        FUZZ_CHECK(back == sent);
        if (ch.Deceptions() == deceptionsBefore)
            FUZZ_CHECK(unit.memory == sent);
    }
}

SafeWrite::Proof ProofOf(SafeWrite::Outcome outcome)
{
    switch (outcome) {
    case SafeWrite::Outcome::Proved:
        return SafeWrite::Proof::Proved;
    case SafeWrite::Outcome::Unchecked:
        return SafeWrite::Proof::Unchecked;
    case SafeWrite::Outcome::ReadBackFailed:
        return SafeWrite::Proof::ReadBackFailed;
    case SafeWrite::Outcome::Differs:
        return SafeWrite::Proof::Differs;
    default:
        return SafeWrite::Proof::NotWritten;
    }
}

// A unit of sensor 7 (a thermocouple, -200..1300) that offers DAC modes 5 and
// 6 and holds settings that its rules pass, so that what the input changes
// decides the check.
CParamDravo SaneUnit(int mul, int add)
{
    CParamDravo unit = Pattern(mul, add);
    const tagSTSENSORS& rec = BuiltIn()[7];
    unit.SetSensorClass(rec.SensorClass);
    unit.SetSensorType(rec.SensorType);
    unit.SetDacModeMin(5);
    unit.SetDacModeMax(6);
    unit.SetDacMode(5);
    unit.SetRangeLow(0);
    unit.SetRangeHigh(600);
    unit.SetDacAlarm(22);
    unit.SetLpfTimeConst(1);
    unit.SetPeakFilterBand(0);
    unit.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
    unit.SetRaw32(CParamDravo::OffDacCalHigh, 0xFFFFFFFFu);
    return unit;
}

// A stop asked for before the write, as SIGTERM reaches the program: through
// its own handlers, told through their descriptor so that nothing ends the
// process. The handlers the process had are put back at once.
void RequestStop()
{
    constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    struct sigaction saved[std::size(kSignals)];
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], nullptr, &saved[i]);
    StopSignals::Install();
    const int fd = StopSignals::NotifyOnly();
    ::raise(SIGTERM);
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &saved[i], nullptr);
    char told[16];
    while (fd >= 0 && ::recv(fd, told, sizeof told, MSG_DONTWAIT) > 0) {
    }
    FUZZ_CHECK(StopSignals::StopRequested());
}

// ---- text fields and names --------------------------------------------------

// The text of a field made by any UTF-8 (mode odd) or any UTF-16, lone
// surrogates and all.
QString TextOf(uint8_t mode, const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (mode & 1)
        return QString::fromUtf8(bytes);
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A number as a spreadsheet takes it: a sign, digits, a point and digits.
bool IsPlainNumber(QStringView t)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype whole = i;
    while (i < t.size() && IsAsciiDigit(t[i]))
        ++i;
    if (i == whole)
        return false;
    if (i < t.size() && t[i] == u'.') {
        const qsizetype fraction = ++i;
        while (i < t.size() && IsAsciiDigit(t[i]))
            ++i;
        if (i == fraction)
            return false;
    }
    return i == t.size();
}

// One CSV field read back: a quoted one with its quotes doubled inside, or a
// bare one without a separator, a quote or a line break. False when `field`
// is no single field.
bool ReadCsvField(const QString& field, QString& text, bool& quoted)
{
    text.clear();
    quoted = field.startsWith(u'"');
    if (!quoted) {
        for (QChar c : field)
            if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
                return false;
        text = field;
        return true;
    }
    for (qsizetype i = 1; i < field.size(); ++i) {
        if (field[i] != u'"') {
            text += field[i];
        } else if (i + 1 < field.size() && field[i + 1] == u'"') {
            text += u'"';
            ++i;
        } else {
            return i == field.size() - 1;
        }
    }
    return false;
}

bool StartsAsFormula(QStringView t)
{
    return !t.isEmpty() && QStringView(u"=+-@\t\r").contains(t.front());
}

// A copy's name with the counter that a second copy of the same millisecond
// carries ("-2" before ".img") taken out.
QString WithoutCounter(const QString& name)
{
    static const QString suffix = QStringLiteral(".img");
    if (!name.endsWith(suffix))
        return name;
    qsizetype i = name.size() - suffix.size();
    const qsizetype end = i;
    while (i > 0 && IsAsciiDigit(name[i - 1]))
        --i;
    if (i == end || i == 0 || name[i - 1] != u'-')
        return name;
    const QString rest = name.left(i - 1);
    // Only after the origin: "-read-2.img", never the time's own digits.
    if (!rest.endsWith(QLatin1String("-read")) && !rest.endsWith(QLatin1String("-written")))
        return name;
    return rest + suffix;
}

// ---- dravo-cli's command line -----------------------------------------------

// Where dravo-cli runs: a private folder, rebuilt for every command and the
// current one while it runs, so that every file a command names is in it.
// The port patterns lead into an empty folder that no command can name (an
// argument that is absolute or holds ".." never gets through), so that no
// port is ever found, and the default folder of the copies must never come
// into being.
struct CliSandbox
{
    // In memory where the system has a place for it: the folder is made
    // anew for every command.
    QTemporaryDir root{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                           ? QStringLiteral("/dev/shm/dravo-fuzz-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/dravo-fuzz-XXXXXX")};
    QString work;
    QString noPorts;
    QString defaultData;
};

const CliSandbox& Sandbox()
{
    static const CliSandbox box = [] {
        CliSandbox b;
        FUZZ_CHECK(b.root.isValid());
        b.work = QDir(b.root.path()).canonicalPath() + QStringLiteral("/work");
        b.noPorts = b.root.filePath(QStringLiteral("no-ports"));
        b.defaultData = b.root.filePath(QStringLiteral("data-home"));
        FUZZ_CHECK(QDir().mkpath(b.noPorts));
        // The user's own folders stay out of it: the copies' default, and
        // the font cache of a record.
        qputenv("XDG_DATA_HOME", QFile::encodeName(b.defaultData));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(b.root.filePath(QStringLiteral("cache"))));
        return b;
    }();
    return box;
}

// A unit's image that passes its checks.
CParamDravo CliUnit()
{
    return SaneUnit(29, 7);
}

const QString& CliUnitName()
{
    static const QString name = UnitFingerprint(CliUnit());
    return name;
}

void PutFile(const QString& path, const CParamDravo& image, int size = CParamDravo::Size)
{
    WriteScratch(path, image.data(), size_t(size));
}

// The files the words name: images whole, short, different and oddly
// named, a template, and a copy kept of the unit.
void RebuildWork(const CliSandbox& box)
{
    FUZZ_CHECK(QDir(box.work).removeRecursively());
    const QString data = box.work + QStringLiteral("/data");
    const QString copies = box.work + QStringLiteral("/backups/") + CliUnitName();
    FUZZ_CHECK(QDir().mkpath(data + QStringLiteral("/ImgEEPROM")) && QDir().mkpath(copies));
    CParamDravo other = CliUnit();
    other.SetRangeHigh(500);
    PutFile(box.work + QStringLiteral("/unit.img"), CliUnit());
    PutFile(box.work + QStringLiteral("/other.img"), other);
    PutFile(box.work + QStringLiteral("/short.img"), other, 100);
    // A name that would repaint a terminal if shown as it is.
    PutFile(box.work + QStringLiteral("/red\x1b[31m.img"), CliUnit());
    PutFile(TemplatePath(data, BuiltIn()[7]), SaneUnit(5, 9));
    PutFile(copies + QStringLiteral("/20240101T000000.000Z-read.img"), CliUnit());
}

// Real names mixed into the arguments: an argument of one byte from 0x80 up
// is the word at that place.
const QStringList& CliWords()
{
    static const QStringList words = [] {
        QStringList w;
        w << QStringList{"catalog", "ports",  "search", "versions", "read",   "show",     "diff",
                         "history", "record", "write",  "set",      "sensor", "provision"};
        w << QStringList{"--json",      "--ports", "--data-dir", "--backup-dir", "--no-backup",
                         "--trace",     "--lang",  "--rs485",    "--version",    "--help",
                         "-h",          "--port",  "--in",       "--out",        "--file",
                         "--no-verify", "--unit",  "--report",   "--records"};
        w << QStringList{
            "ru",         "en",         "unit.img",   "other.img", "short.img", "new.img",
            "port:ttyS0", "record.pdf", "report.csv", "records",   "trace.log", "data",
            "backups",    "7",          "0",          "36",        "-1",        ""};
        w << QStringList{"RangeLow=10",    "RangeHigh=500",  "DacMode=6",
                         "DacAlarm=22",    "LpfTimeConst=1", "PeakFilterBand=0.5",
                         "ColdJunction=1", "DacCalLow=3.9",  "DacCalHigh=20.1"};
        w << QStringLiteral("red\x1b[31m.img") << CliUnitName();
        return w;
    }();
    return words;
}

// The input as arguments: split at each NUL and line feed.
QStringList CliArgumentsOf(const uint8_t* data, size_t size)
{
    QStringList args;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype from = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\0' && bytes[i] != '\n')
            continue;
        const QByteArray piece = bytes.mid(from, i - from);
        const int word = piece.size() == 1 ? quint8(piece[0]) - 0x80 : -1;
        args << (word >= 0 && word < CliWords().size() ? CliWords()[word]
                                                       : QString::fromUtf8(piece));
        from = i + 1;
    }
    if (size == 0)
        args.clear();
    return args;
}

// Whether a file or folder argument stays in the current folder.
bool StaysInside(const QString& arg)
{
    return !arg.contains(QLatin1String("..")) && !arg.startsWith(QLatin1Char('/')) &&
           !arg.contains(QLatin1String("=/")) && !arg.contains(QLatin1String(":/"));
}

// The arguments with every way out of the sandbox closed: what leads out is
// dropped, port names (taken under /dev when relative) are put into the
// sandbox, port patterns lead into the empty folder, and --watch, which
// waits for converters to come, goes, as does a URL (a network port or a
// database).
QStringList Sandboxed(const QStringList& given, const CliSandbox& box)
{
    const QString nowhere = box.noPorts + QStringLiteral("/*");
    const QString none = QStringLiteral("none");
    const auto port = [&](const QString& name) {
        return box.work + QLatin1Char('/') + (StaysInside(name) ? name : none);
    };
    QStringList args;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString& a = given[i];
        if (a == QLatin1String("--watch"))
            continue;
        // A database on the network is outside the sandbox too.
        if (a.contains(QLatin1String("://")))
            continue;
        if (a == QLatin1String("--store") && i + 1 < given.size() &&
            given[i + 1].contains(QLatin1String("://"))) {
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1String("port:"))) {
            args << QStringLiteral("port:") + port(a.mid(5));
            continue;
        }
        if (!StaysInside(a))
            continue;
        if (a.startsWith(QLatin1String("--ports=")) || a.startsWith(QLatin1String("-ports="))) {
            args << a.left(a.indexOf(QLatin1Char('=')) + 1) + nowhere;
            continue;
        }
        args << a;
        if (i + 1 < given.size()) {
            if (a == QLatin1String("--ports") || a == QLatin1String("-ports")) {
                args << nowhere;
                ++i;
            } else if (a == QLatin1String("--port")) {
                args << port(given[++i]);
            }
        }
    }
    return args;
}

// A QGuiApplication, as dravo-cli's main() makes one for a command that
// draws a record: made here once when the process has no application yet.
bool HaveGuiApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "dravo-cli";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // It lives as long as the process.
        new QGuiApplication(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("dravo-cli"));
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

class CCurrentDir
{
public:
    explicit CCurrentDir(const QString& dir) : m_Before(QDir::currentPath())
    {
        FUZZ_CHECK(QDir::setCurrent(dir));
    }
    ~CCurrentDir() { QDir::setCurrent(m_Before); }
    CCurrentDir(const CCurrentDir&) = delete;
    CCurrentDir& operator=(const CCurrentDir&) = delete;

private:
    QString m_Before;
};

// What reaches a terminal holds no control character but the line feed and the tab.
bool TerminalSafe(const QByteArray& bytes)
{
    for (QChar c : QString::fromUtf8(bytes)) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F))
            return false;
    }
    return true;
}

} // namespace

// ---- the entries ------------------------------------------------------------

int DeviceOps(const uint8_t* data, size_t size)
{
    CInput head(data, size);
    const int op = head.Byte() % 4;
    const quint16 device0 = head.Word(), loader0 = head.Word();
    const size_t skip = std::min<size_t>(size, 5);
    const SensorCatalog& sensors = BuiltIn();

    OpsState real, ref;
    real.device = ref.device = device0;
    real.loader = ref.loader = loader0;
    CScriptChannel realCh(data + skip, size - skip, real.device, real.loader);
    CScriptChannel refCh(data + skip, size - skip, ref.device, ref.loader);
    CRecordingReporter reporter;
    CCheckedProgress readProgress, writeProgress;

    // 0 versions, 1 image read, 2 image write, 3 the three in turn, as
    // dravo-cli set does (versions first, each only after the one before).
    bool go = true;
    if (op == 0 || op == 3) {
        real.versionsOk = ReadVersions(realCh, real.device, real.loader, nullptr);
        ref.versionsOk = RefReadVersions(refCh, ref.device, ref.loader);
        go = real.versionsOk;
    }
    if (go && (op == 1 || op == 3)) {
        real.readOk = ReadImage(realCh, real.device, real.loader, real.dev, real.work, real.index,
                                sensors, &readProgress, &realCh.echo);
        ref.readOk =
            RefReadImage(refCh, ref.device, ref.loader, ref.dev, ref.work, ref.index, sensors);
        FUZZ_CHECK(readProgress.EndedOnce());
        FUZZ_CHECK(!real.readOk || readProgress.m_Pos == CParamDravo::BlockCount);
        go = real.readOk;
    }
    if (go && (op == 2 || op == 3)) {
        const CResult written =
            WriteImage(realCh, real.device, real.loader, real.work, &writeProgress);
        written.ShowTo(reporter);
        real.writeOk = written.Ok();
        real.messages = reporter.m_Texts;
        ref.writeOk = RefWriteImage(refCh, ref.device, ref.loader, ref.work, ref.messages);
        FUZZ_CHECK(writeProgress.EndedOnce());
        FUZZ_CHECK(!real.writeOk || writeProgress.m_Pos == CParamDravo::BlockCount);
    }

    // The same requests, the same outcome, the same state left behind.
    FUZZ_CHECK(realCh.Lines() == refCh.Lines());
    FUZZ_CHECK(real.versionsOk == ref.versionsOk);
    FUZZ_CHECK(real.readOk == ref.readOk);
    FUZZ_CHECK(real.writeOk == ref.writeOk);
    FUZZ_CHECK(real.device == ref.device && real.loader == ref.loader);
    FUZZ_CHECK(real.dev == ref.dev);
    FUZZ_CHECK(real.work == ref.work);
    FUZZ_CHECK(real.index == ref.index);
    FUZZ_CHECK(real.messages == ref.messages);
    // A failed read leaves the working image and the sensor as they were.
    if ((op == 1 || op == 3) && !real.readOk) {
        FUZZ_CHECK(real.work == Pattern(29, 7));
        FUZZ_CHECK(real.index == -7);
    }
    return 0;
}

int FrameCodec(const uint8_t* data, size_t size)
{
    CInput head(data, size);
    const quint32 seed = quint32(head.Word()) << 16 | head.Word();
    const size_t skip = std::min<size_t>(size, 4);
    const char* chars = reinterpret_cast<const char*>(data + skip);
    const int n = int(std::min<size_t>(size - skip, 60000));
    const int pairs = (n + 1) / 2;

    // Exactly as large as the pairs: a write past it is an overflow.
    std::unique_ptr<quint8[]> out(new quint8[size_t(qMax(pairs, 1))]);
    const quint16 got = ::FrameCodec::DecodeFrame(n > 0 ? chars : nullptr, n, out.get());
    FUZZ_CHECK(got == (n > 0 ? pairs : 0));
    FUZZ_CHECK(::FrameCodec::DecodeFrame(chars, n, nullptr) == 0);
    for (int i = 0; i < pairs; ++i) {
        const quint8 lo = 2 * i + 1 < n ? RefNibble(chars[2 * i + 1]) : 0;
        FUZZ_CHECK(out[size_t(i)] == quint8(RefNibble(chars[2 * i]) << 4 | lo));
    }

    // The sum check against the model, odd lengths padded with a zero byte.
    if (pairs > 0) {
        std::vector<quint8> padded(out.get(), out.get() + pairs);
        padded.push_back(0);
        FUZZ_CHECK(::FrameCodec::CheckFrame(out.get(), pairs, seed) ==
                   (RefSum(padded.data(), (pairs + 1) / 2, seed) == 0));
        FUZZ_CHECK(::FrameCodec::FrameSum(padded.data(), pairs / 2, seed) ==
                   RefSum(padded.data(), pairs / 2, seed));
        // Text and back.
        const QByteArray line = ::FrameCodec::EncodeFrame(out.get(), pairs);
        FUZZ_CHECK(line == RefEncode(out.get(), pairs));
        std::vector<quint8> again(static_cast<size_t>(pairs));
        FUZZ_CHECK(::FrameCodec::DecodeFrame(line.constData(), 2 * pairs, again.data()) == pairs);
        FUZZ_CHECK(std::memcmp(again.data(), out.get(), size_t(pairs)) == 0);
    }
    FUZZ_CHECK(!::FrameCodec::CheckFrame(nullptr, n, seed));

    // Whatever is sealed checks, from the same seed.
    if (pairs >= 4) {
        const int words = (pairs - 4) / 2;
        std::vector<quint8> frame(out.get(), out.get() + 2 * words + 4);
        ::FrameCodec::SealFrame(frame.data(), words, seed);
        FUZZ_CHECK(::FrameCodec::CheckFrame(frame.data(), 2 * words + 4, seed));
        std::vector<quint8> model(out.get(), out.get() + 2 * words + 4);
        RefSeal(model.data(), words, seed);
        FUZZ_CHECK(frame == model);
    }

    // A block reply as ReadImage takes it: its letters without the line end.
    if (n >= kReplyLineSize) {
        quint8 frame[kReplyFrameSize];
        FUZZ_CHECK(::FrameCodec::DecodeFrame(chars, kReplyLineSize - 1, frame) == kReplyFrameSize);
        FUZZ_CHECK(::FrameCodec::CheckFrame(frame, kReplyFrameSize, seed) ==
                   (RefSum(frame, kReplyFrameSize / 2, seed) == 0));
    }

    // The requests, for any address and data.
    const quint32 address = seed ^ quint32(n);
    quint8 data8[kBlockDataSize] = {};
    std::memcpy(data8, out.get(), size_t(qMin(pairs, kBlockDataSize)));
    const QByteArray read = ::FrameCodec::BuildReadRequest(address, seed);
    quint8 rf[kRequestSize];
    RefDecode(read.constData(), kRequestSize, rf);
    FUZZ_CHECK(read.size() == kShortLineSize && read.endsWith(kLineEnd) &&
               RefSum(rf, kRequestSize / 2, seed) == 0);
    FUZZ_CHECK(RefAddress(rf) == address);
    const QByteArray write = ::FrameCodec::BuildWriteRequest(address, data8, seed);
    quint8 wf[kWriteRequestSize];
    RefDecode(write.constData(), kWriteRequestSize, wf);
    FUZZ_CHECK(write.size() == kBlockLineSize && write.endsWith(kLineEnd) &&
               RefSum(wf, kWriteRequestSize / 2, seed) == 0);
    FUZZ_CHECK(std::memcmp(wf + kBlockDataOffset, data8, kBlockDataSize) == 0);
    FUZZ_CHECK(::FrameCodec::BuildVersionsRequest() == RefVersionsLine());

    if (n >= kVersionsReplySize) {
        quint16 d = 0, l = 0;
        ::FrameCodec::ParseVersions(QByteArray(chars, kVersionsReplySize), d, l);
        FUZZ_CHECK(d == quint16(quint8(chars[0]) << 8 | quint8(chars[1])));
        FUZZ_CHECK(l == quint16(quint8(chars[2]) << 8 | quint8(chars[3])));
    }
    return 0;
}

int Catalog(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SensorCatalog parsed = ParseSensorCatalog(bytes);
    FUZZ_CHECK(parsed.size() == kSensorCount);

    // The lines as a text-mode stream gives them.
    QList<QByteArray> lines;
    {
        qsizetype end = bytes.indexOf('\x1A');
        if (end < 0)
            end = bytes.size();
        qsizetype pos = 0;
        while (pos < end && lines.size() < 7 * kSensorCount) {
            const qsizetype lf = bytes.indexOf('\n', pos);
            if (lf < 0 || lf >= end) {
                lines << bytes.mid(pos, end - pos);
                break;
            }
            QByteArray l = bytes.mid(pos, lf - pos);
            if (l.endsWith('\r'))
                l.chop(1);
            lines << l;
            pos = lf + 1;
        }
    }
    SensorCatalog expected;
    if (lines.size() >= 7 * kSensorCount) {
        for (int j = 0; j < kSensorCount; ++j) {
            const auto line = [&](int k) { return DecodeCp1251(lines[7 * j + k]); };
            tagSTSENSORS r;
            r.Name = line(0);
            r.ImageFile = line(1);
            r.SensorClass = quint8(RefLeadingInt(line(2)));
            r.SensorType = quint8(RefLeadingInt(line(3)));
            r.Unit = line(4);
            double v = 0;
            r.LimitLow = NumberText::ParseLeadingDouble(line(5), v) ? float(v) : 0.0f;
            v = 0;
            r.LimitHigh = NumberText::ParseLeadingDouble(line(6), v) ? float(v) : 0.0f;
            expected << r;
        }
    } else {
        FillDefaultSensors(expected);
    }
    for (int j = 0; j < kSensorCount; ++j)
        FUZZ_CHECK(SameRecord(parsed[j], expected[j]));

    // One character for every byte, ASCII unchanged.
    const QString text = DecodeCp1251(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        FUZZ_CHECK(quint8(bytes[i]) >= 0x80 || text[i].unicode() == quint8(bytes[i]));

    // The same through the file, for one input in eight: the load reserves
    // a large read buffer, which would otherwise dominate the fuzzing time.
    if (size % 8 == 0) {
        const QString path = Scratch().filePath(QStringLiteral("Sensors.dat"));
        WriteScratch(path, data, size);
        const SensorCatalog loaded = LoadSensorCatalog(path);
        FUZZ_CHECK(loaded.size() == kSensorCount);
        for (int j = 0; j < kSensorCount; ++j)
            FUZZ_CHECK(SameRecord(loaded[j], parsed[j]));
    }

    // The lookup: the first record with both codes.
    CParamDravo image;
    image.SetSensorClass(size > 0 ? data[0] : 0);
    image.SetSensorType(size > 1 ? data[1] : 0);
    int first = -1;
    for (int j = 0; j < kSensorCount && first < 0; ++j)
        if (parsed[j].SensorClass == image.SensorClass() &&
            parsed[j].SensorType == image.SensorType())
            first = j;
    FUZZ_CHECK(FindSensor(parsed, image) == first);
    // What the sensor dialog and the page show of a record.
    if (first >= 0) {
        FUZZ_CHECK(!ParamRules::RangeLimitsText(parsed[first].LimitLow, parsed[first].LimitHigh)
                        .isEmpty());
        FUZZ_CHECK(!ImageReport::ToText(image, parsed).isEmpty());
    }
    return 0;
}

int ImageFiles(const uint8_t* data, size_t size)
{
    const SensorCatalog& sensors = BuiltIn();
    const QString dir = Scratch().path();
    static const bool made = QDir(dir).mkpath(QStringLiteral("ImgEEPROM"));
    FUZZ_CHECK(made);
    constexpr int kIndex = 7;
    const QString path = TemplatePath(dir, sensors[kIndex]);
    WriteScratch(path, data, size);

    const CParamDravo device = Pattern(13, 1), work0 = Pattern(29, 7);
    CParamDravo file;
    const bool whole = size >= size_t(CParamDravo::Size);
    if (whole)
        std::memcpy(file.data(), data, CParamDravo::Size);

    // The template load.
    CParamDravo work = work0;
    CRecordingReporter reporter;
    // A template shorter than an image is refused with a message, changing nothing.
    const CResult loaded = LoadSensorTemplate(kIndex, sensors, dir, {work, device}, nullptr);
    loaded.ShowTo(reporter);
    FUZZ_CHECK(loaded.Ok() == whole);
    FUZZ_CHECK(reporter.m_Texts.isEmpty() == whole);
    reporter.m_Texts.clear();
    CParamDravo expected = work0;
    if (whole) {
        CopyTemplateData(expected, file);
        MergeDeviceData(expected, device);
    }
    FUZZ_CHECK(work == expected);
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (whole && IsDeviceOwned(i))
            FUZZ_CHECK(work.Byte(i) == device.Byte(i));
    // An index outside the catalog changes nothing and says nothing.
    for (int bad : {-1, kSensorCount}) {
        CParamDravo w = work0;
        const CResult refused = LoadSensorTemplate(bad, sensors, dir, {w, device}, nullptr);
        FUZZ_CHECK(!refused && !refused.HasMessage());
        FUZZ_CHECK(w == work0);
    }

    // dravo-cli show: the file's read, then its report.
    CParamDravo shown = work0;
    const CResult readFile = ReadImageFile(path, shown);
    const bool read = readFile.Ok();
    const QString error = readFile.Message();
    FUZZ_CHECK(read == whole);
    FUZZ_CHECK(read ? (shown == file && error.isEmpty()) : (shown == work0 && !error.isEmpty()));
    if (!whole) {
        // The report of any image at all, from whatever bytes there are.
        std::memcpy(shown.data(), data, size);
    }
    const QJsonObject json = ImageReport::ToJson(shown, sensors);
    FUZZ_CHECK(!QJsonDocument(json).toJson().isEmpty());
    FUZZ_CHECK(json.value(QStringLiteral("SensorIndex")).toInt() == FindSensor(sensors, shown));
    const QString text = ImageReport::ToText(shown, sensors);
    // A line for each field of the catalogue, and the sensor's.
    FUZZ_CHECK(text.count(QLatin1Char('\n')) == ImageFields::All().size() + 1);
    return 0;
}

int Numbers(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    // As typed into a field (any UTF-16) or as given on a command line (UTF-8).
    const QString text =
        (mode & 1)
            ? QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))
            : QString(reinterpret_cast<const QChar*>(
                          QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))
                              .constData()),
                      qsizetype((size - 1) / 2));
    const SensorCatalog& sensors = BuiltIn();
    const int recIndex = (mode >> 1) % kSensorCount;
    const int dacMode = (mode >> 1) % 8;

    double lead = 0;
    const bool leadOk = NumberText::ParseLeadingDouble(text, lead);
    FUZZ_CHECK(!leadOk || std::isfinite(lead));
    double strict = 0;
    const bool strictOk = NumberText::ParseStrictDouble(text, strict);
    if (strictOk) {
        // A whole number is also a number at the start, and the same one,
        // once its decimal comma is a point.
        double pointed = 0;
        FUZZ_CHECK(NumberText::ParseLeadingDouble(QString(text).replace(u',', u'.'), pointed) &&
                   strict == pointed);
        FUZZ_CHECK(text.count(u',') + text.count(u'.') <= 1);
        FUZZ_CHECK(InStrictAlphabet(CTrimmed(text)));
    }
    FUZZ_CHECK(NumberText::ParseLeadingInt(text) == RefLeadingInt(text));

    if (leadOk) {
        // Shown and read back: precision 17 gives the same double, the
        // field's 6 digits still a number.
        double back = 0;
        FUZZ_CHECK(NumberText::ParseStrictDouble(NumberText::FormatG(lead, 17), back));
        FUZZ_CHECK(back == lead);
        FUZZ_CHECK(NumberText::ParseStrictDouble(NumberText::FormatG(lead), back));
        FUZZ_CHECK(!NumberText::FormatFixed(lead).isEmpty());

        // The edit field: a value beyond the float range is unreadable.
        if (std::fabs(lead) <= double(std::numeric_limits<float>::max())) {
            const float f = float(lead);
            FUZZ_CHECK(std::isfinite(f));
            FUZZ_CHECK(NumberText::ParseStrictDouble(NumberText::FormatShortest(f), back));
            FUZZ_CHECK(float(back) == f);
            CheckRules(f, sensors, recIndex, dacMode);
        }
    }

    if (strictOk) {
        // dravo-cli set: integral fields take 0..255, the others a finite float.
        if (strict == std::floor(strict) && strict >= 0 && strict <= 255) {
            const int code = int(strict);
            const QList<int> offered = ParamRules::OfferedDacModes(quint8(mode), quint8(code));
            FUZZ_CHECK(!offered.contains(4));
            FUZZ_CHECK(ParamRules::DacModePosition(offered, code) < offered.size());
            const ParamRules::DacCalibrationBounds b = ParamRules::CalibrationBounds(code);
            FUZZ_CHECK(b.CalLowMin <= b.CalLowMax && b.CalHighMin <= b.CalHighMax);
        }
        const float f = float(strict);
        if (std::isfinite(f)) {
            CParamDravo image;
            image.SetRangeLow(f);
            image.SetDacCalLow(f);
            FUZZ_CHECK(image.RangeLow() == f);
            float low = 0, high = 0;
            ParamRules::ProposeCalibration(image, ParamRules::CalibrationBounds(dacMode), low,
                                           high);
            CheckRules(f, sensors, recIndex, dacMode);
        }
    }
    return 0;
}

int SafeWrite(const uint8_t* data, size_t size)
{
    using ::SafeWrite::Identity;
    using ::SafeWrite::Outcome;
    using ::SafeWrite::Proof;
    static const bool blocksAgree = [] {
        QList<int> blocks;
        for (int b = 0; b < CParamDravo::BlockCount; ++b)
            if (IsIdentityBlock(b))
                blocks << b;
        return blocks == ::SafeWrite::IdentityBlocks();
    }();
    FUZZ_CHECK(blocksAgree);

    // The head: what to run, the unit's versions, a few bytes of the work
    // image or of the unit, and whether the converter that was read is this one.
    CInput head(data, size);
    const uint8_t mode = head.Byte();
    const int op = mode % 4; // 0 the identity, 1 write and proof, 2-3 the road
    const bool verify = !(mode & 4);
    const bool stopped = mode & 8;
    CConverterUnit unit;
    unit.device = head.Word();
    unit.loader = head.Word();
    unit.memory = SaneUnit(13, 1);
    CParamDravo work = SaneUnit(29, 7);
    work.SetDacMode(6);
    work.SetRangeLow(-100);
    work.SetRangeHigh(900);
    work.SetLpfTimeConst(2);
    // None of the work image's own bytes is the unit's: any that got through would show.
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i))
            work.SetByte(i, quint8(unit.memory.Byte(i) ^ 0xA5));
    for (int n = head.Byte() % 4; n > 0; --n) {
        const quint16 at = head.Word();
        const quint8 value = head.Byte();
        (at & 0x8000 ? unit.memory : work).SetByte(at % CParamDravo::Size, value);
    }
    CReadConverter read{QStringLiteral("/dev/fuzz"), unit.device, unit.loader, unit.memory};
    const uint8_t another = head.Byte();
    if (another % 4 == 1)
        read.loaderVersion ^= quint16(1 + (another >> 2));
    if (another % 4 == 2) {
        QList<int> owned;
        for (int i = 0; i < CParamDravo::Size; ++i)
            if (IsDeviceOwned(i))
                owned << i;
        const int at = owned[head.Byte() % owned.size()];
        read.device.SetByte(at, quint8(read.device.Byte(at) ^ (1 | another >> 2)));
    }
    const size_t skip = head.Pos();

    CConverterUnit realUnit = unit, refUnit = unit;
    const quint16 unused = 0;
    // Versions, 12 identity blocks twice, 64 blocks and one retry, the read-back twice.
    constexpr int kRoadLines =
        1 + 2 * 12 + CParamDravo::BlockCount + 1 + 2 * CParamDravo::BlockCount;
    CScriptChannel realCh(data + skip, size - skip, unused, unused, &realUnit, kRoadLines);
    CScriptChannel refCh(data + skip, size - skip, unused, unused, &refUnit, kRoadLines);
    CCheckedProgress progress;
    CProgressSink* const sink = (mode & 16) ? nullptr : &progress;

    if (op == 0) {
        // The identity read alone: a failure changes nothing.
        const CParamDravo before = Pattern(7, 3);
        quint16 dv = 0x1234, lv = 0x5678, refDv = dv, refLv = lv;
        CParamDravo image = before, refImage = before;
        const bool ok = ::SafeWrite::ReadIdentity(realCh, dv, lv, image, realCh.echo, sink);
        const bool refOk = RefReadIdentity(refCh, refDv, refLv, refImage);
        FUZZ_CHECK(realCh.Lines() == refCh.Lines());
        FUZZ_CHECK(ok == refOk && dv == refDv && lv == refLv && image == refImage);
        if (!ok)
            FUZZ_CHECK(dv == 0x1234 && lv == 0x5678 && image == before);
        for (int i = 0; i < CParamDravo::Size; ++i) {
            if (!IsIdentityBlock(i / kBlockDataSize))
                FUZZ_CHECK(image.Byte(i) == before.Byte(i));
            else if (ok && realCh.Deceptions() == 0)
                FUZZ_CHECK(image.Byte(i) == unit.memory.Byte(i));
        }
        FUZZ_CHECK(!sink || progress.EndedOnce());
        FUZZ_CHECK(!ok || !sink || progress.m_Pos == int(::SafeWrite::IdentityBlocks().size()) + 1);
        return 0;
    }

    if (op == 1) {
        // The write and its proof alone, sealed with the versions of the converter that was read.
        quint16 dv = read.deviceVersion, lv = read.loaderVersion, refDv = dv, refLv = lv;
        const CParamDravo back0 = Pattern(3, 5);
        CParamDravo back = back0, refBack = back0;
        QList<int> differ{-1}, refDiffer;
        QString refusal;
        const CResultOf<Proof> proof = ::SafeWrite::WriteAndProve(realCh, dv, lv, work, verify,
                                                                  back, differ, sink, realCh.echo);
        const Proof refProof =
            RefWriteAndProve(refCh, refDv, refLv, work, verify, refBack, refDiffer, refusal);
        FUZZ_CHECK(realCh.Lines() == refCh.Lines());
        FUZZ_CHECK(proof.Value() == refProof && dv == refDv && lv == refLv);
        FUZZ_CHECK(back == refBack && SameOffsets(differ, refDiffer) && proof.Message() == refusal);
        FUZZ_CHECK(proof.Ok() == (refProof == Proof::Proved || refProof == Proof::Unchecked));
        CheckProof(realCh, 0, realUnit, proof.Value(), work, verify, back, back0, differ);
        FUZZ_CHECK(!sink || !progress.m_Inside);
        return 0;
    }

    // The road: the identity as Identify asks it on the port that was read,
    // then the rest of the write.
    const auto identify = [&](CScriptChannel& ch, bool real) {
        ::SafeWrite::Found found;
        found.device = read.device;
        const bool answered =
            real ? ::SafeWrite::ReadIdentity(ch, found.deviceVersion, found.loaderVersion,
                                             found.device, ch.echo, sink)
                 : RefReadIdentity(ch, found.deviceVersion, found.loaderVersion, found.device);
        if (!answered)
            return ::SafeWrite::Found{};
        found.echo = ch.echo;
        found.port = read.port;
        const bool same =
            RefSameConverter(read, found.deviceVersion, found.loaderVersion, found.device);
        if (real)
            FUZZ_CHECK(::SafeWrite::SameConverter(read, found.deviceVersion, found.loaderVersion,
                                                  found.device) == same);
        found.identity = same ? Identity::Same : Identity::Other;
        return found;
    };
    const ::SafeWrite::Found found = identify(realCh, true);
    const ::SafeWrite::Found refFound = identify(refCh, false);
    FUZZ_CHECK(realCh.Lines() == refCh.Lines());
    const qsizetype linesBefore = realCh.Lines().size();
    const int deceptionsBefore = realCh.Deceptions();
    // What the unit held when it was identified.
    const CParamDravo held = realUnit.memory;

    ::SafeWrite::Request request;
    request.read = read;
    request.work = work;
    request.sensors = BuiltIn();
    request.verify = verify;
    if (stopped)
        RequestStop();
    const ::SafeWrite::Result r = ::SafeWrite::WriteTo(realCh, found, request, sink);
    StopSignals::ResetForTest();
    const RoadEnd real{r.outcome, r.check.check,   r.written,       r.back,
                       r.differ,  r.deviceVersion, r.loaderVersion, r.refusal};
    FUZZ_CHECK(real == RefWriteTo(refCh, refFound, work, verify, stopped));
    FUZZ_CHECK(realCh.Lines() == refCh.Lines());

    // Nothing goes out unless the converter that was read answers and the
    // image passes its rules, and no stop came first.
    const bool sent = realCh.Lines().size() > linesBefore;
    FUZZ_CHECK(r.Sent() == sent);
    if (found.identity != Identity::Same)
        FUZZ_CHECK(r.outcome ==
                   (found.identity == Identity::Other ? Outcome::Other : Outcome::Absent));
    FUZZ_CHECK(r.outcome != Outcome::Refused || !r.check.Passed());
    FUZZ_CHECK(!stopped || !sent);
    // What is sent carries the converter's own bytes, never the work image's:
    // those the identity read, and, unless the line lied then, the unit's own.
    for (qsizetype k = linesBefore; k < realCh.Lines().size(); ++k) {
        const QByteArray& line = realCh.Lines()[k];
        if (line.size() != kBlockLineSize)
            continue; // the read-back
        quint8 f[kWriteRequestSize];
        RefDecode(line.constData(), kWriteRequestSize, f);
        const int address = int(RefAddress(f));
        for (int i = 0; i < kBlockDataSize; ++i) {
            if (!IsDeviceOwned(address + i))
                continue;
            FUZZ_CHECK(f[kBlockDataOffset + i] == found.device.Byte(address + i));
            if (deceptionsBefore == 0)
                FUZZ_CHECK(f[kBlockDataOffset + i] == held.Byte(address + i));
        }
        if (r.Ok())
            FUZZ_CHECK(
                std::memcmp(f + kBlockDataOffset, r.written.data() + address, kBlockDataSize) == 0);
    }
    if (sent)
        CheckProof(realCh, deceptionsBefore, realUnit, ProofOf(r.outcome), r.written, verify,
                   r.back, CParamDravo(), r.differ);
    else
        FUZZ_CHECK(r.back == CParamDravo() && r.differ.isEmpty() && realUnit.memory == held);
    FUZZ_CHECK(!r.Ok() || found.identity == Identity::Same);
    FUZZ_CHECK(r.Ok() == ::SafeWrite::OutcomeMessage(r).isEmpty());
    FUZZ_CHECK(!sink || !progress.m_Inside);
    return 0;
}

int CsvField(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = TextOf(data[0], data + 1, size - 1);
    const QString field = ProvisionReport::CsvField(text);
    QString back;
    bool quoted = false;
    FUZZ_CHECK(ReadCsvField(field, back, quoted));
    // Read back, the text; behind an apostrophe when a spreadsheet would run
    // it as a formula, and a number is none.
    const bool formula = StartsAsFormula(text) && !IsPlainNumber(text);
    FUZZ_CHECK(back == (formula ? QLatin1Char('\'') + text : text));
    // Outside quotes only a number starts like a formula.
    FUZZ_CHECK(quoted || !StartsAsFormula(field) || IsPlainNumber(field));
    // Quoted only when it has to be.
    const bool needs = formula || text.contains(u',') || text.contains(u'"') ||
                       text.contains(u'\n') || text.contains(u'\r');
    FUZZ_CHECK(quoted == needs);
    if (IsPlainNumber(text))
        FUZZ_CHECK(field == text);
    return 0;
}

int BackupNames(const uint8_t* data, size_t size)
{
    // Copies are named in UTC, whatever the machine's zone: a zone with
    // summer time shows a name read as local time.
    static const bool zoned = [] {
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        ::tzset();
        return true;
    }();
    FUZZ_CHECK(zoned);
    // The input is a mode byte and a name; its first bytes are also the time
    // and the counter of a name made here.
    CInput in(data, size);
    const uint8_t mode = in.Byte();

    // A name made from a time and read back: the same time to the millisecond.
    static const qint64 first = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    static const qint64 last =
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();
    quint64 raw = 0;
    for (int i = 0; i < 8; ++i)
        raw = raw << 8 | in.Byte();
    const QDateTime time =
        QDateTime::fromMSecsSinceEpoch(first + qint64(raw % quint64(last - first + 1)), Qt::UTC);
    const CBackupStore::Origin origin =
        (mode & 2) ? CBackupStore::Origin::Written : CBackupStore::Origin::Read;
    QString made = CBackupStore::FileName(time, origin);
    if (const int counter = in.Byte(); counter > 1)
        made.insert(made.size() - 4, QStringLiteral("-%1").arg(counter));
    QDateTime parsedTime;
    CBackupStore::Origin parsedOrigin = CBackupStore::Origin::Read;
    FUZZ_CHECK(CBackupStore::ParseFileName(made, parsedTime, parsedOrigin));
    FUZZ_CHECK(parsedTime == time && parsedTime.timeSpec() == Qt::UTC && parsedOrigin == origin);
    FUZZ_CHECK(WithoutCounter(made) == CBackupStore::FileName(time, origin));

    // Any name: one that is taken is a copy's name, made again from what was
    // read from it; one that is not changes nothing.
    const QString name = size > 0 ? TextOf(mode, data + 1, size - 1) : QString();
    const QDateTime before(QDate(2001, 2, 3), QTime(4, 5, 6, 7), Qt::UTC);
    QDateTime readTime = before;
    CBackupStore::Origin readOrigin = origin;
    if (CBackupStore::ParseFileName(name, readTime, readOrigin)) {
        FUZZ_CHECK(readTime.isValid() && readTime.timeSpec() == Qt::UTC);
        FUZZ_CHECK(WithoutCounter(name) == CBackupStore::FileName(readTime, readOrigin));
    } else {
        FUZZ_CHECK(readTime == before && readTime.timeSpec() == Qt::UTC && readOrigin == origin);
    }

    // The unit's name: 12 hex digits of the SHA-256 of its own bytes alone.
    CParamDravo image;
    std::memcpy(image.data(), data, std::min<size_t>(size, CParamDravo::Size));
    const QString unit = UnitFingerprint(image);
    QByteArray owned;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i))
            owned.append(char(image.Byte(i)));
    FUZZ_CHECK(unit ==
               QString::fromLatin1(
                   QCryptographicHash::hash(owned, QCryptographicHash::Sha256).toHex().left(12)));
    CParamDravo other = image;
    const int at = int(raw % CParamDravo::Size);
    other.SetByte(at, quint8(other.Byte(at) + 1));
    FUZZ_CHECK((UnitFingerprint(other) == unit) == !IsDeviceOwned(at));
    return 0;
}

int CliArgs(const uint8_t* data, size_t size)
{
    const CliSandbox& box = Sandbox();
    const QStringList args =
        QStringList{QStringLiteral("dravo-cli"),          QStringLiteral("--ports"),
                    box.noPorts + QStringLiteral("/*"),   QStringLiteral("--data-dir"),
                    box.work + QStringLiteral("/data"),   QStringLiteral("--backup-dir"),
                    box.work + QStringLiteral("/backups")} +
        Sandboxed(CliArgumentsOf(data, size), box);
    // A record is drawn only where the program would draw it.
    if (!HaveGuiApplication() && CliDraws(args))
        return 0;
    RebuildWork(box);

    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    int status = 0;
    {
        const CCurrentDir inside(box.work);
        status = CliMain(args, &out, &err);
        FUZZ_CHECK(QDir::current().canonicalPath() == box.work);
    }
    Trace::CloseFile();

    // An exit status the usage text lists; no signal came, so no 128 + N.
    FUZZ_CHECK(status >= ExitOk && status <= ExitCheck);
    // A usage error or a refused value says why.
    FUZZ_CHECK((status != ExitUsage && status != ExitCheck) || !err.data().isEmpty());
    // Nothing outside the sandbox: no port found, the default copies' folder untouched.
    FUZZ_CHECK(QDir(box.noPorts).isEmpty());
    FUZZ_CHECK(!QFileInfo::exists(box.defaultData));
    // Typed text comes back printable (JSON carries strings as they are; a
    // live display on a terminal draws with escapes).
    if (!::isatty(STDOUT_FILENO) && !::isatty(STDERR_FILENO)) {
        FUZZ_CHECK(TerminalSafe(err.data()));
        if (!args.contains(QLatin1String("--json")) && !args.contains(QLatin1String("-json")))
            FUZZ_CHECK(TerminalSafe(out.data()));
    }
    return 0;
}

} // namespace FuzzEntries
