// Full image read and write against a converter that keeps 9600 baud 8N2
// timing: measured time over the time the characters need on the line.
// Goal: at most 1.02.

#include "BenchSim.h"

#include "link/DeviceOps.h"
#include "link/SerialPort.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// Opens a paced simulator, times the version request once, then in each round times a full
// ReadImage and a WriteImage of the image just read. Medians over the rounds are set against the
// wire time from WireMs, and the goal is judged on read and write together. A failed operation
// returns 1; a missed goal is printed and returns 0.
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

    quint16 dev = 0, ldr = 0;
    QElapsedTimer t;
    t.start();
    if (!ReadVersions(port, dev, ldr, nullptr))
        return 1;
    const double versionsMs = double(t.nsecsElapsed()) / 1e6;

    const qint64 readChars = 64LL * (37 + 53);
    // A read is 64 * 90 = 5760 characters or 6600 ms on the wire, a write 64 * 54 = 3456
    // characters or 3960 ms.
    const qint64 writeChars = 64LL * (53 + 1);
    std::vector<double> readMs, writeMs;
    for (int r = 0; r < rounds; ++r) {
        CParamDravo device, work;
        int sensor = 0;
        t.restart();
        if (!ReadImage(port, dev, ldr, device, work, sensor, sensors, nullptr)) {
            std::fprintf(stderr, "read failed\n");
            return 1;
        }
        readMs.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        if (!WriteImage(port, dev, ldr, work, nullptr)) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        writeMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double read = Median(readMs), write = Median(writeMs);
    std::printf("versions:    %8.1f ms, wire %8.1f ms, ratio %.4f\n", versionsMs, WireMs(41),
                versionsMs / WireMs(41));
    std::printf("image read:  %8.1f ms, wire %8.1f ms, ratio %.4f (median of %d)\n", read,
                WireMs(readChars), read / WireMs(readChars), rounds);
    std::printf("image write: %8.1f ms, wire %8.1f ms, ratio %.4f (median of %d)\n", write,
                WireMs(writeChars), write / WireMs(writeChars), rounds);
    // Both directions make 9216 characters or 10560 ms, so the goal of 1.02 leaves about 211 ms
    // for everything but the line.
    const double ratio = (read + write) / WireMs(readChars + writeChars);
    std::printf("read+write:  ratio %.4f (goal <= 1.02): %s\n", ratio,
                ratio <= 1.02 ? "met" : "NOT met");
    return 0;
}
