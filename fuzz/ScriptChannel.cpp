#include "ScriptChannel.h"

#include <cstring>

namespace FuzzEntries {

bool CScriptChannel::Write(const QByteArray& line)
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
    const QByteArray good = m_Unit ? UnitReply(line, kind < 4 ? kind : 0, heard) : GoodReply(line);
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

bool CScriptChannel::ReadExact(int count, QByteArray& out)
{
    FUZZ_CHECK(count == kAckSize || count == kRejectionRestSize || count == kVersionsReplySize ||
               count == kReplyLineSize);
    out = m_Pending.left(count);
    m_Pending.remove(0, out.size());
    if (m_Unit && out.size() == count)
        Witness(out);
    return out.size() == count;
}

QByteArray CScriptChannel::GoodReply(const QByteArray& line)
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

int CScriptChannel::CheckRequest(const QByteArray& line, quint8* f)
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

QByteArray CScriptChannel::UnitReply(const QByteArray& line, int kind, bool heard)
{
    const quint32 seed = SeedOf(m_Unit->device, m_Unit->loader);
    if (line == RefVersionsLine()) {
        const quint8 v[kVersionsReplySize] = {quint8(m_Unit->device >> 8), quint8(m_Unit->device),
                                              quint8(m_Unit->loader >> 8), quint8(m_Unit->loader)};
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

void CScriptChannel::Witness(const QByteArray& got)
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

} // namespace FuzzEntries
