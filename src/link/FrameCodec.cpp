/*
 * Turns converter requests and replies into lines of letters and back, and keeps the sum that
 * shows damage to a block frame. A builder starts from a zeroed frame, puts in opcode, address and
 * data, seals it where a sum is due and encodes it last. DecodeRequest goes the other way but
 * leaves the sum unchecked, so its caller must ask SealedWith. No state is kept between calls:
 * both ends have to pass the same seed.
 */
#include "FrameCodec.h"

#include <cstring>

namespace FrameCodec {

using namespace Protocol;

namespace {
// A letter is taken by its low four bits alone, the first letter's as 0.
constexpr quint8 kLetterBias = quint8(kFirstLetter) & 0x0F;
} // namespace

QByteArray EncodeFrame(const quint8* frame, int count)
{
    QByteArray line;
    // A missing or empty frame still gives a line, holding the line end alone.
    if (!frame || count <= 0)
        return QByteArray(1, kLineEnd);
    line.resize(2 * count + 1);
    char* p = line.data();
    for (int i = 0; i < count; ++i) {
        *p++ = char(kFirstLetter + (frame[i] >> 4));
        *p++ = char(kFirstLetter + (frame[i] & 0x0F));
    }
    *p = kLineEnd;
    return line;
}

quint16 DecodeFrame(const char* chars, int count, quint8* out)
{
    if (!chars || !out || count <= 0)
        return 0;
    // `out` must have room for this many bytes: 5 characters make 3, the last with its letter in
    // the high half.
    const int pairs = (count + 1) / 2;
    for (int i = 0; i < pairs; ++i) {
        // With a bias of 7, 'P' (0x50) gives 0x49, masked to 9; the borrow from the high half is
        // masked away.
        const quint8 hi = quint8(quint8(chars[2 * i]) - kLetterBias) & 0x0F;
        // An odd count has no partner for its last character: never read past
        // the buffer, take a zero low nibble instead.
        const quint8 lo = (2 * i + 1 < count)
                              ? quint8(quint8(quint8(chars[2 * i + 1]) - kLetterBias) & 0x0F)
                              : quint8(0);
        out[i] = quint8(hi << 4 | lo);
    }
    return quint16(pairs);
}

// B adds up every value A takes, so order counts: from seed 0, words 1, 2 give A 3, B 4, but 2, 1
// give A 3, B 5. Both wrap at 16 bits, and zero words return the seed.
quint32 FrameSum(const quint8* frame, int words, quint32 seed)
{
    quint16 a = quint16(seed & 0xFFFF);
    quint16 b = quint16(seed >> 16);
    for (int k = 0; k < words; ++k) {
        const quint16 w = quint16(frame[2 * k] | frame[2 * k + 1] << 8);
        a = quint16(a + w);
        b = quint16(b + a);
    }
    return quint32(b) << 16 | a;
}

void SealFrame(quint8* frame, int words, quint32 seed)
{
    const quint32 s = FrameSum(frame, words, seed);
    const quint16 a = quint16(s & 0xFFFF);
    const quint16 b = quint16(s >> 16);
    // These two words bring both halves to zero, which CheckFrame relies on. With a = 3 and b = 5,
    // c0 is 0xFFF8: A becomes 0xFFFB and B 0; then c1 = 5 takes A to 0 and B stays 0.
    const quint16 c0 = quint16(0 - quint16(a + b));
    const quint16 c1 = b;
    quint8* p = frame + 2 * words;
    p[0] = quint8(c0);
    p[1] = quint8(c0 >> 8);
    p[2] = quint8(c1);
    p[3] = quint8(c1 >> 8);
}

bool CheckFrame(const quint8* frame, int bytes, quint32 seed)
{
    if (!frame || bytes <= 0)
        return false;
    if (bytes % 2 == 0)
        return FrameSum(frame, bytes / 2, seed) == 0;
    // An odd count takes its last byte as a word with a zero high byte.
    QByteArray padded(reinterpret_cast<const char*>(frame), bytes);
    // FrameSum reads whole words, so the padding goes on a copy and the caller's buffer is not
    // read past its end.
    padded.append('\0');
    return FrameSum(reinterpret_cast<const quint8*>(padded.constData()), (bytes + 1) / 2, seed) ==
           0;
}

namespace {

void PutOpcode(quint8* f, Opcode opcode)
{
    // High byte first, unlike the address and the sum words.
    f[kOpcodeOffset] = quint8(quint16(opcode) >> 8);
    f[kOpcodeOffset + 1] = quint8(quint16(opcode));
}

void PutAddress(quint8* f, quint32 address)
{
    for (int i = 0; i < kAddressSize; ++i)
        f[kAddressOffset + i] = quint8(address >> (8 * i));
}

} // namespace

QByteArray BuildVersionsRequest()
{
    quint8 f[kRequestSize] = {};
    PutOpcode(f, Opcode::ReadVersions);
    return EncodeFrame(f, kRequestSize);
}

QByteArray BuildReadRequest(quint32 address, quint32 seed)
{
    quint8 f[kRequestSize] = {};
    PutOpcode(f, Opcode::ReadBlock);
    PutAddress(f, address);
    // Sealing comes after the last field is set, since a later change would break the sum.
    SealFrame(f, SealedWords(kRequestSize), seed);
    return EncodeFrame(f, kRequestSize);
}

QByteArray BuildWriteRequest(quint32 address, const quint8* data8, quint32 seed)
{
    quint8 f[kWriteRequestSize] = {};
    PutOpcode(f, Opcode::WriteBlock);
    PutAddress(f, address);
    std::memcpy(f + kBlockDataOffset, data8, kBlockDataSize);
    SealFrame(f, SealedWords(kWriteRequestSize), seed);
    return EncodeFrame(f, kWriteRequestSize);
}

void ParseVersions(const QByteArray& reply, quint16& deviceVersion, quint16& loaderVersion)
{
    // Without the step through quint8, a signed char of 0x80 would widen to 0xFF80 and spoil the
    // high byte. The reply must hold at least 4 bytes.
    const auto b = [&](int i) { return quint16(quint8(reply.at(i))); };
    deviceVersion = quint16(b(0) << 8 | b(1));
    loaderVersion = quint16(b(2) << 8 | b(3));
}

QByteArray BuildVersionsReply(quint16 deviceVersion, quint16 loaderVersion)
{
    QByteArray b(kVersionsReplySize, '\0');
    b[0] = char(deviceVersion >> 8);
    b[1] = char(deviceVersion & 0xFF);
    b[2] = char(loaderVersion >> 8);
    b[3] = char(loaderVersion & 0xFF);
    return b;
}

quint32 Request::Address() const
{
    quint32 address = 0;
    for (int i = 0; i < kAddressSize; ++i)
        address |= quint32(frame[kAddressOffset + i]) << (8 * i);
    return address;
}

std::optional<Request> DecodeRequest(QByteArrayView letters)
{
    if (letters.endsWith(kLineEnd))
        letters.chop(1);
    const int count = int(letters.size());
    // Only these two lengths pass, which bounds what DecodeFrame writes into the request's fixed
    // buffer.
    if (count != 2 * kRequestSize && count != 2 * kWriteRequestSize)
        return std::nullopt;
    Request r;
    r.frameSize = count / 2;
    DecodeFrame(letters.data(), count, r.frame);
    const auto opcode = Opcode(quint16(r.frame[kOpcodeOffset] << 8 | r.frame[kOpcodeOffset + 1]));
    const bool shortFrame = r.frameSize == kRequestSize;
    if (shortFrame && opcode == Opcode::ReadVersions)
        r.kind = Request::Kind::ReadVersions;
    else if (shortFrame && opcode == Opcode::ReadBlock)
        r.kind = Request::Kind::ReadBlock;
    else if (!shortFrame && opcode == Opcode::WriteBlock)
        r.kind = Request::Kind::WriteBlock;
    // An opcode that does not fit the length still returns a request, of kind Unknown.
    return r;
}

QByteArray BuildReadReply(const Request& request, const quint8* block, quint32 seed)
{
    quint8 out[kReplyFrameSize] = {};
    // The reply repeats the request's bytes ahead of the data, so the asker can match it to its
    // request.
    std::memcpy(out, request.frame, kBlockDataOffset);
    std::memcpy(out + kBlockDataOffset, block, kBlockDataSize);
    SealFrame(out, SealedWords(kReplyFrameSize), seed);
    return EncodeFrame(out, kReplyFrameSize);
}

} // namespace FrameCodec
