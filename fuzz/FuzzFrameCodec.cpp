#include "FuzzEntries.h"

#include "FuzzCheck.h"
#include "RefFrames.h"

#include "link/FrameCodec.h"

#include <memory>
#include <vector>

namespace FuzzEntries {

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

} // namespace FuzzEntries
