// The whole Write as the window and dravo-cli do it (identity, 64 blocks,
// read-back) against a converter that keeps 9600 baud 8N2 timing: measured
// time over the time the characters need on the line. Goal: at most 1.03.
// Then the same road with the file store's journal of writes (the intent
// synced before the first block, closed after the proof) over the road
// without one, in turns: goal at most 1.01.

#include "BenchSim.h"

#include "link/DeviceOps.h"
#include "link/SafeWrite.h"
#include "link/SerialPort.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"
#include "store/BackupStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 3;

    CBenchSim sim;
    CSerialPort port;
    if (!OpenPacedConverter(sim, port))
        return 1;
    SensorCatalog sensors;
    FillDefaultSensors(sensors);

    CReadConverter read;
    read.port = sim.Port();
    CParamDravo work;
    int sensor = 0;
    if (!ReadVersions(port, read.deviceVersion, read.loaderVersion) ||
        !ReadImage(port, read.deviceVersion, read.loaderVersion, read.device, work, sensor,
                   sensors)) {
        std::fprintf(stderr, "read failed\n");
        return 1;
    }

    // Versions; 12 identity block reads; 64 block writes; 64 block reads.
    const qint64 identityChars = 41 + 12LL * (37 + 53);
    const qint64 writeChars = 64LL * (53 + 1);
    const qint64 backChars = 64LL * (37 + 53);
    std::vector<double> identityMs, writeMs;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        work.SetLpfTimeConst(float(r + 1));
        t.start();
        SafeWrite::Found found = SafeWrite::Identify(port, read, {}, nullptr);
        identityMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (found.identity != SafeWrite::Identity::Same) {
            std::fprintf(stderr, "identity failed\n");
            return 1;
        }
        CParamDravo back;
        QList<int> differ;
        t.restart();
        const CResultOf<SafeWrite::Proof> written =
            SafeWrite::WriteAndProve(port, read.deviceVersion, read.loaderVersion, work, true, back,
                                     differ, nullptr, found.echo);
        writeMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (written.Value() != SafeWrite::Proof::Proved) {
            std::fprintf(stderr, "write not proved\n");
            return 1;
        }
    }
    const double identity = Median(identityMs), write = Median(writeMs);
    std::printf("identity:         %8.1f ms, wire %8.1f ms, ratio %.4f (median of %d)\n", identity,
                WireMs(identityChars), identity / WireMs(identityChars), rounds);
    std::printf("write+read-back:  %8.1f ms, wire %8.1f ms, ratio %.4f (median of %d)\n", write,
                WireMs(writeChars + backChars), write / WireMs(writeChars + backChars), rounds);
    const double ratio = (identity + write) / WireMs(identityChars + writeChars + backChars);
    std::printf("whole write:      %8.1f ms, wire %8.1f ms, ratio %.4f (goal <= 1.03): %s\n",
                identity + write, WireMs(identityChars + writeChars + backChars), ratio,
                ratio <= 1.03 ? "met" : "NOT met");

    // The road itself, with the journal and without, in turns so that both
    // meet the same line and machine.
    QTemporaryDir dir;
    const CBackupStore store(dir.filePath(QStringLiteral("copies")));
    std::vector<double> withMs, withoutMs;
    for (int r = 0; r < 2 * rounds; ++r) {
        const bool journalled = r % 2 == 0;
        SafeWrite::Request request;
        request.read = read;
        request.work = work;
        request.work.SetLpfTimeConst(float(100 + r));
        request.sensors = sensors;
        request.journal = journalled ? store.Journal() : nullptr;
        t.restart();
        const SafeWrite::Result written = SafeWrite::Write(port, request, nullptr);
        (journalled ? withMs : withoutMs).push_back(double(t.nsecsElapsed()) / 1e6);
        if (written.outcome != SafeWrite::Outcome::Proved || !written.warnings.isEmpty()) {
            std::fprintf(stderr, "road write not proved\n");
            return 1;
        }
        read.device = written.back;
    }
    const double with = Median(withMs), without = Median(withoutMs);
    const double journalRatio = with / without;
    std::printf("with the journal: %8.1f ms, without %8.1f ms, ratio %.4f (goal <= 1.01): %s\n",
                with, without, journalRatio, journalRatio <= 1.01 ? "met" : "NOT met");
    return 0;
}
