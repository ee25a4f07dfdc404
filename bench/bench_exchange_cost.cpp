// The software cost of one exchange (request out, reply in, sum checked)
// against a converter without byte timing: the median over many block reads.
// Goal: at most 0.3 ms.

#include "BenchSim.h"

#include "link/DeviceOps.h"
#include "link/FrameCodec.h"
#include "link/SerialPort.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// Starts the simulator without options, reads the versions once to derive the frame seed, then
// times single block reads put together from codec and port calls, and ends with one timed
// ReadImage. Samples are collected in microseconds and divided by 1000 for the printout. A failed
// step returns 1, but a missed goal is only printed and still returns 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 5000;

    CBenchSim sim;
    if (!sim.Start({})) {
        std::fprintf(stderr, "dravo-sim did not start\n");
        return 1;
    }
    CSerialPort port;
    if (!port.Open(sim.Port()) || !port.SetTimeouts(500))
        return 1;
    quint16 dev = 0, ldr = 0;
    if (!ReadVersions(port, dev, ldr, nullptr))
        return 1;
    // The seed depends on both versions, so ReadVersions has to succeed before a request can be
    // built or a reply checked.
    const quint32 seed = FrameCodec::Seed(dev, ldr);

    std::vector<double> us;
    us.reserve(size_t(count));
    QElapsedTimer t;
    for (int i = 0; i < count; ++i) {
        t.start();
        // The blocks are walked in turn: i % 64 times 8 gives 0, 8 and so on up to 504, and i = 64
        // starts at 0 again.
        const QByteArray line = FrameCodec::BuildReadRequest(quint32(i % 64) * 8, seed);
        QByteArray reply;
        if (!port.Write(line) || !port.ReadExact(Protocol::kReplyLineSize, reply))
            return 1;
        quint8 frame[Protocol::kReplyFrameSize];
        FrameCodec::DecodeFrame(reply.constData(), Protocol::kReplyLineSize - 1, frame);
        if (!FrameCodec::CheckFrame(frame, Protocol::kReplyFrameSize, seed))
            return 1;
        // The sample spans building, writing, reading, decoding and the check.
        us.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    const double median = Median(us) / 1000.0;
    std::printf("block read exchange over %d: median %.4f ms, p90 %.4f ms, p99 %.4f ms\n", count,
                median, Percentile(us, 0.9) / 1000.0, Percentile(us, 0.99) / 1000.0);

    // The whole image operations without line timing.
    SensorCatalog sensors;
    FillDefaultSensors(sensors);
    CParamDravo device, work;
    int sensor = 0;
    t.start();
    if (!ReadImage(port, dev, ldr, device, work, sensor, sensors, nullptr))
        return 1;
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("image read (64 exchanges): %.3f ms, %.4f ms an exchange\n", readMs, readMs / 64);
    std::printf("median / 0.3 ms: ratio %.3f (goal <= 1): %s\n", median / 0.3,
                median <= 0.3 ? "met" : "NOT met");
    return 0;
}
