// The device search over 1, 4 and 16 ports, one converter answering and the
// rest silent: time over one read time-out (300 ms). Goal: at most 1.3 at 16
// ports. The sequential search, one port after the other, is measured as the
// reference.

#include "BenchSim.h"

#include "link/DeviceOps.h"
#include "link/DeviceSearch.h"
#include "link/SerialPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace {

// The search as the original one-thread algorithm runs it.
bool SequentialSearch(const QStringList& ports, CSerialPort& port, QString& chosen)
{
    port.Close();
    bool connected = false;
    for (const QString& name : ports) {
        if (!port.Open(name))
            continue;
        (void)port.SetTimeouts(kSearchTimeoutMs); // a failure closes it: no answer
        quint16 d = 0, l = 0;
        if (ReadVersions(port, d, l, nullptr)) {
            chosen = name;
            connected = true;
        }
    }
    return connected;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 5;

    QTemporaryDir dir;
    std::vector<std::unique_ptr<CBenchSim>> sims;
    QStringList all;
    for (int i = 0; i < 16; ++i) {
        sims.push_back(std::make_unique<CBenchSim>());
        const QString link = dir.filePath(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')));
        QStringList args{QStringLiteral("--link"), link};
        if (i != 0)
            args << QStringLiteral("--silent");
        if (!sims.back()->Start(args)) {
            std::fprintf(stderr, "dravo-sim did not start\n");
            return 1;
        }
        all << link;
    }

    for (int n : {1, 4, 16}) {
        // The answering converter last, so that every port must be tried.
        QStringList ports = all.mid(1, n - 1);
        ports << all[0];
        std::vector<double> ms;
        for (int r = 0; r < rounds; ++r) {
            CSerialPort port;
            QElapsedTimer t;
            t.start();
            const SearchResult result = SearchDevice(ports, port);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!result.connected || result.chosen != all[0]) {
                std::fprintf(stderr, "search did not find the converter\n");
                return 1;
            }
        }
        const double m = Median(ms);
        std::printf("%2d ports: %7.1f ms (median of %d), / 300 ms = %.3f\n", n, m, rounds,
                    m / kSearchTimeoutMs);
        if (n == 16)
            std::printf("16 ports: goal <= 1.3: %s\n",
                        m / kSearchTimeoutMs <= 1.3 ? "met" : "NOT met");
    }

    CSerialPort port;
    QString chosen;
    QElapsedTimer t;
    t.start();
    QStringList ports = all.mid(1);
    ports << all[0];
    const bool found = SequentialSearch(ports, port, chosen);
    const double seq = double(t.nsecsElapsed()) / 1e6;
    std::printf("16 ports one after another (reference): %.1f ms, / 300 ms = %.3f%s\n", seq,
                seq / kSearchTimeoutMs, found ? "" : " (converter not found!)");
    return 0;
}
