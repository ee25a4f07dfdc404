// A whole image read through a serial port that is already there, named on
// the command line: a converter paced like the 9600-baud line (dravo-sim
// --baud-timing) behind a pseudo-terminal on Linux, or behind a COM port
// that Wine maps to one (bench/wine-read.sh runs both in one go). Measured
// time over the time the characters need on the line.
//
//   bench_com_read PORT [ROUNDS]

#include "link/DeviceOps.h"
#include "link/SerialPort.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// 9600 baud, 11 bits a character (start, 8 data, 2 stop).
double WireMs(long long chars)
{
    return double(chars) * 11.0 * 1000.0 / 9600.0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_com_read PORT [ROUNDS]\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    CSerialPort port;
    if (!port.Open(name) || !port.SetTimeouts(kConverterReadTimeoutMs)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    SensorCatalog sensors;
    FillDefaultSensors(sensors);
    quint16 dev = 0, ldr = 0;
    if (!ReadVersions(port, dev, ldr, nullptr)) {
        std::fprintf(stderr, "no converter answers on %s\n", argv[1]);
        return 1;
    }
    // 64 requests of 37 characters, 64 replies of 53.
    const long long chars = 64LL * (37 + 53);
    std::vector<double> ms;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        CParamDravo device, work;
        int sensor = 0;
        t.start();
        if (!ReadImage(port, dev, ldr, device, work, sensor, sensors, nullptr)) {
            std::fprintf(stderr, "the image read failed on %s\n", argv[1]);
            return 1;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double read = Median(ms);
    std::printf("image read on %s: %8.1f ms, wire %8.1f ms, ratio %.4f (median of %d)\n", argv[1],
                read, WireMs(chars), read / WireMs(chars), rounds);
    return 0;
}
