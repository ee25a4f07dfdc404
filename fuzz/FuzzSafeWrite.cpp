#include "FuzzEntries.h"

#include "CheckedSinks.h"
#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "RefRoad.h"
#include "ScriptChannel.h"

#include "link/SafeWrite.h"
#include "link/StopSignals.h"

#include <csignal>
#include <cstring>

namespace FuzzEntries {
namespace {

// A stop asked for before the write, as SIGTERM reaches the program: through
// its own handlers, kept and told to nobody so that nothing ends the process.
// The handlers the process had are put back at once.
void RequestStop()
{
    constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    struct sigaction saved[std::size(kSignals)];
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], nullptr, &saved[i]);
    StopSignals::Install();
    StopSignals::NotifyOnly(nullptr, {});
    ::raise(SIGTERM);
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &saved[i], nullptr);
    FUZZ_CHECK(StopSignals::StopRequested());
}

} // namespace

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
            FUZZ_CHECK(::SameConverter(read, found.deviceVersion, found.loaderVersion,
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
    // Every outcome has its words; only a write that went through is news, not a failure.
    const ::SafeWrite::OutcomeText described = ::SafeWrite::Describe(r);
    FUZZ_CHECK(!described.message.isEmpty());
    FUZZ_CHECK(r.Ok() == (described.kind == CReporter::Kind::Information));
    FUZZ_CHECK(!sink || !progress.m_Inside);
    return 0;
}

} // namespace FuzzEntries
