#include "FuzzEntries.h"

#include "CheckedSinks.h"
#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "RefOps.h"
#include "ScriptChannel.h"

#include "link/DeviceOps.h"

namespace FuzzEntries {
namespace {

struct OpsState
{
    quint16 device = 0, loader = 0;
    CParamDravo dev = Pattern(13, 1), work = Pattern(29, 7);
    int index = -7;
    QStringList messages;
    bool versionsOk = false, readOk = false, writeOk = false;
};

} // namespace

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

} // namespace FuzzEntries
