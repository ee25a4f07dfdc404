#pragma once

#include "model/ParamDravo.h"

#include <QtGlobal>

// The converter's line protocol in numbers: the codec, the device operations,
// the simulator and the fuzz models all take them from here, so that a change
// of the protocol is made in one place.
//
// Every request is one frame: an opcode, an address, and for a write the
// block's bytes, sealed by a 4-byte sum. A block read is answered by a frame
// of the write's layout; the versions request by four raw bytes; a block write
// by "U", or by a rejection that carries the versions the converter expects.
namespace Protocol {

// The frame's first two bytes, high byte first.
enum class Opcode : quint16
{
    ReadVersions = 0x0002,
    ReadBlock = 0x0042,
    WriteBlock = 0x0102
};

// The frame's layout, offsets in bytes.
constexpr int kOpcodeOffset = 0;
constexpr int kAddressOffset = 2; // the block's first byte in the image, low byte first
constexpr int kAddressSize = 4;
// Where the block's bytes stand in a write request and a read reply (the
// reply repeats the request's first bytes before them).
constexpr int kBlockDataOffset = 14;
constexpr int kBlockDataSize = CParamDravo::BlockSize;
constexpr int kSumSize = 4;

// A block write request and a block read reply share this size; the versions
// and block read requests have no block's bytes.
constexpr int kBlockFrameSize = kBlockDataOffset + kBlockDataSize + kSumSize;
constexpr int kRequestSize = kBlockDataOffset + kSumSize;
constexpr int kWriteRequestSize = kBlockFrameSize;
constexpr int kReplyFrameSize = kBlockFrameSize;

// The 16-bit words that the sum covers: all of the frame before the sum.
constexpr int SealedWords(int frameSize)
{
    return (frameSize - kSumSize) / 2;
}

// On the line each frame byte is two letters, one a nibble, the first for 0
// and the last for 15; the line ends with a line feed.
constexpr char kFirstLetter = 'G';
constexpr char kLastLetter = kFirstLetter + 15;
constexpr char kLineEnd = '\n';
constexpr int LineSize(int frameSize)
{
    return 2 * frameSize + 1;
}
constexpr int kReplyLineSize = LineSize(kReplyFrameSize);

// The versions reply, and a write's rejection: device version, then loader
// version, each high byte first.
constexpr int kVersionsReplySize = 4;
// A written block's acknowledgement; any other first byte starts a rejection.
constexpr char kAck = 0x55; // "U"
constexpr int kAckSize = 1;
constexpr int kRejectionRestSize = kVersionsReplySize - kAckSize;

static_assert(SealedWords(kRequestSize) * 2 + kSumSize == kRequestSize &&
                  SealedWords(kBlockFrameSize) * 2 + kSumSize == kBlockFrameSize,
              "the sum covers whole words");
static_assert(CParamDravo::Size % kBlockDataSize == 0, "the image is whole blocks");

} // namespace Protocol
