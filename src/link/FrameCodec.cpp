#include "FrameCodec.h"

namespace FrameCodec {

QByteArray EncodeFrame(const quint8* frame, int count)
{
    QByteArray line;
    if (!frame || count <= 0)
        return QByteArray(1, '\n');
    line.resize(2 * count + 1);
    char* p = line.data();
    for (int i = 0; i < count; ++i) {
        *p++ = char('G' + (frame[i] >> 4));
        *p++ = char('G' + (frame[i] & 0x0F));
    }
    *p = '\n';
    return line;
}

quint16 DecodeFrame(const char* chars, int count, quint8* out)
{
    if (!chars || !out || count <= 0)
        return 0;
    const int pairs = (count + 1) / 2;
    for (int i = 0; i < pairs; ++i) {
        const quint8 hi = quint8(quint8(chars[2 * i]) - 7) & 0x0F;
        // An odd count has no partner for its last character: never read past
        // the buffer, take a zero low nibble instead.
        const quint8 lo =
            (2 * i + 1 < count) ? quint8(quint8(quint8(chars[2 * i + 1]) - 7) & 0x0F) : quint8(0);
        out[i] = quint8(hi << 4 | lo);
    }
    return quint16(pairs);
}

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
    padded.append('\0');
    return FrameSum(reinterpret_cast<const quint8*>(padded.constData()), (bytes + 1) / 2, seed) == 0;
}

QByteArray BuildVersionsRequest()
{
    quint8 f[kRequestSize] = {0x00, 0x02};
    return EncodeFrame(f, kRequestSize);
}

namespace {
void PutAddress(quint8* f, quint32 address)
{
    for (int i = 0; i < 4; ++i)
        f[2 + i] = quint8(address >> (8 * i));
}
} // namespace

QByteArray BuildReadRequest(quint32 address, quint32 seed)
{
    quint8 f[kRequestSize] = {0x00, 0x42};
    PutAddress(f, address);
    SealFrame(f, 7, seed);
    return EncodeFrame(f, kRequestSize);
}

QByteArray BuildWriteRequest(quint32 address, const quint8* data8, quint32 seed)
{
    quint8 f[kWriteRequestSize] = {0x01, 0x02};
    PutAddress(f, address);
    for (int i = 0; i < 8; ++i)
        f[14 + i] = data8[i];
    SealFrame(f, 11, seed);
    return EncodeFrame(f, kWriteRequestSize);
}

void ParseVersions(const QByteArray& reply, quint16& deviceVersion, quint16& loaderVersion)
{
    const auto b = [&](int i) { return quint16(quint8(reply.at(i))); };
    deviceVersion = quint16(b(0) << 8 | b(1));
    loaderVersion = quint16(b(2) << 8 | b(3));
}

} // namespace FrameCodec
