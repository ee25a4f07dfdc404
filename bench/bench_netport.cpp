// Converters behind ser2net on 127.0.0.1, paced like 9600 baud 8N2, in two
// figures measured against references taken in the same run:
//  - an image read over rfc2217:// against the time its characters need on
//    the line (goal: at most 1.03);
//  - dravo-cli provision on 8 network converters at once against the same on
//    one alone (goal: at most 1.10).
//   bench_netport [ROUNDS] [UNITS]

#include "BenchSim.h"

#include "support/Ser2NetProcess.h"

#include "link/DeviceOps.h"
#include "link/Port.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Runs two measurements one after the other. The first puts one paced simulator behind ser2net and
// compares the median ReadImage time with the wire time. The second starts UNITS + 1 simulators
// behind one server, gives the first to a lone dravo-cli run and the rest to a batch run, and
// compares the medians of both. Arguments below 1 are raised to 1, so no median is taken over an
// empty list. A failed step returns 1; a missed goal is only printed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    const int units = argc > 2 ? qMax(1, atoi(argv[2])) : 8;
    if (CSer2NetProcess::Program().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(CSer2NetProcess::Missing()));
        return 1;
    }

    // ---- an image read over rfc2217:// ------------------------------------
    {
        // The braces end this simulator and its server before the second measurement starts, so
        // they put no load on it. The server is declared after the simulator and so is destroyed
        // first, while the device it serves still exists.
        CBenchSim sim;
        if (!sim.Start({QStringLiteral("--baud-timing")})) {
            std::fprintf(stderr, "dravo-sim did not start\n");
            return 1;
        }
        CSer2NetProcess server;
        QString error;
        if (!server.Start(sim.Port(), CSer2NetProcess::Mode::Rfc2217, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        CPort port;
        if (!port.Open(server.Url()) || !port.SetTimeouts(500)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(server.Url()));
            return 1;
        }
        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        quint16 dev = 0, ldr = 0;
        if (!ReadVersions(port, dev, ldr, nullptr))
            return 1;
        // 5760 characters need 6600 ms at 9600 baud, so the goal of 1.03 allows up to 6798 ms for
        // a read.
        const qint64 readChars = 64LL * (37 + 53);
        std::vector<double> readMs;
        QElapsedTimer t;
        for (int r = 0; r < rounds; ++r) {
            CParamDravo device, work;
            int sensor = 0;
            t.restart();
            if (!ReadImage(port, dev, ldr, device, work, sensor, sensors, nullptr)) {
                std::fprintf(stderr, "read failed\n");
                return 1;
            }
            readMs.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const double read = Median(readMs);
        const double ratio = read / WireMs(readChars);
        std::printf("image read over rfc2217:// through ser2net: %8.1f ms, wire %8.1f ms, "
                    "ratio %.4f (median of %d; goal <= 1.03): %s\n",
                    read, WireMs(readChars), ratio, rounds, ratio <= 1.03 ? "met" : "NOT met");
        std::fflush(stdout);
    }

    // ---- provision: UNITS network converters at once against one alone ----
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.img"));
    const QString golden = dir.filePath(QStringLiteral("golden.img"));
    std::vector<std::unique_ptr<CBenchSim>> sims;
    QStringList devices;
    // The loop runs to units inclusive: with 8 units it starts 9 simulators, number 0 for the lone
    // run and 1 to 8 for the batch, with serial numbers 300 to 308.
    for (int i = 0; i <= units; ++i) {
        sims.push_back(std::make_unique<CBenchSim>());
        QStringList args{QStringLiteral("--baud-timing"), QStringLiteral("--serial"),
                         QString::number(300 + i)};
        if (i == 0)
            args << QStringLiteral("--save") << first;
        if (!sims.back()->Start(args)) {
            std::fprintf(stderr, "dravo-sim did not start\n");
            return 1;
        }
        devices << sims.back()->Port();
    }
    CSer2NetProcess server;
    QString error;
    if (!server.Start(devices, CSer2NetProcess::Mode::Rfc2217, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QStringList urls = server.Urls();
    const QStringList alone{urls.front()};
    const QStringList batch = urls.mid(1);
    // Provisioning reads from a copy, because the first simulator was given first.img as its save
    // file. QFile::copy returns false when the source is missing, which ends the run here.
    if (!QFile::copy(first, golden))
        return 1;

    // Alternated, so that a slow moment of the machine falls on both sides.
    std::vector<double> one, many;
    for (int r = 0; r < rounds; ++r) {
        const double a = ProvisionSeconds(alone, golden);
        const double b = ProvisionSeconds(batch, golden);
        // Both runs finish before either result is checked, and ProvisionSeconds gives -1 on
        // failure, so no failed run enters the medians.
        if (a < 0 || b < 0)
            return 1;
        one.push_back(a);
        many.push_back(b);
        std::printf("run %d: one alone %.2f s, %d at once %.2f s\n", r + 1, a, units, b);
        std::fflush(stdout);
    }
    const double ratio = Median(many) / Median(one);
    std::printf("provision over rfc2217://, 9600 baud 8N2: one alone %.2f s, %d at once %.2f s "
                "(medians of %d)\n",
                Median(one), units, Median(many), rounds);
    std::printf("%d at once / one alone: ratio %.3f (goal <= 1.10): %s\n", units, ratio,
                ratio <= 1.10 ? "met" : "NOT met");
    return 0;
}
