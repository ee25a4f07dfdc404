#include "RefRoad.h"

#include "FuzzSupport.h"
#include "RefOps.h"

#include <algorithm>

namespace FuzzEntries {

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

bool SameOffsets(const QList<int>& a, const QList<int>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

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
        r.outcome =
            r.refusal.isEmpty() ? SafeWrite::Outcome::LineFailed : SafeWrite::Outcome::Rejected;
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

} // namespace FuzzEntries
