#pragma once

#include "Protocol.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The converter's line protocol: each frame byte travels as two letters "G"+nibble,
// high nibble first, the line ended by a line feed. Block frames are sealed with a
// Fletcher-style sum of 16-bit little-endian words seeded from the version numbers.
namespace FrameCodec {

// Seed of every sum: device version in the high half, loader version in the low.
constexpr quint32 Seed(quint16 deviceVersion, quint16 loaderVersion)
{
    return (quint32(deviceVersion) << 16) | loaderVersion;
}

// 2 x size letters and a line feed.
QByteArray EncodeFrame(const quint8* frame, int count);
inline QByteArray EncodeFrame(const QByteArray& frame)
{
    return EncodeFrame(reinterpret_cast<const quint8*>(frame.constData()), int(frame.size()));
}

// Converts ceil(count / 2) character pairs; any character decodes to the low
// four bits of its code minus 7, so damage shows only as a failed sum.
// Returns the number of bytes produced; 0 for missing buffers or count 0.
quint16 DecodeFrame(const char* chars, int count, quint8* out);

// State after `words` words from byte 0: B in the high half, A in the low half.
quint32 FrameSum(const quint8* frame, int words, quint32 seed);
// Stores the four sum bytes at offset 2 x words.
void SealFrame(quint8* frame, int words, quint32 seed);
// True when the sum over ceil(bytes / 2) words ends at zero.
bool CheckFrame(const quint8* frame, int bytes, quint32 seed);

QByteArray BuildVersionsRequest();
QByteArray BuildReadRequest(quint32 address, quint32 seed);
QByteArray BuildWriteRequest(quint32 address, const quint8* data8, quint32 seed);

// Version numbers of a 4-byte raw reply, high byte first.
void ParseVersions(const QByteArray& reply, quint16& deviceVersion, quint16& loaderVersion);
// The converter's side: the versions reply (and a write's rejection).
QByteArray BuildVersionsReply(quint16 deviceVersion, quint16 loaderVersion);

// A request line as the converter takes it apart.
struct Request
{
    enum class Kind
    {
        ReadVersions,
        ReadBlock,
        WriteBlock,
        Unknown // a request's length with an opcode that does not go with it
    };
    Kind kind = Kind::Unknown;
    int frameSize = 0; // Protocol::kRequestSize or Protocol::kWriteRequestSize
    quint8 frame[Protocol::kBlockFrameSize] = {};

    quint32 Address() const;
    // The block's bytes of a write request.
    const quint8* BlockData() const { return frame + Protocol::kBlockDataOffset; }
    bool SealedWith(quint32 seed) const { return CheckFrame(frame, frameSize, seed); }
};

// The request in `letters` (a line end after them is allowed); nothing when
// their count is no request's. The letters are decoded as DecodeFrame does.
std::optional<Request> DecodeRequest(QByteArrayView letters);

// The line that answers a block read: the request's first bytes, the block's
// bytes, sealed from `seed`.
QByteArray BuildReadReply(const Request& request, const quint8* block, quint32 seed);

} // namespace FrameCodec
