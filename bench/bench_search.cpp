// The device search over 1, 4 and 16 ports, one converter answering and the
// rest silent: time over one read time-out (300 ms). Goal: at most 1.3 at 16
// ports. The sequential search, one port after the other, is measured as the
// reference.
// Then `dravo-cli search` over SILENT (400) network ports whose server takes
// the connection and never answers, against the same over one such port,
// with the limits of open files as they are and at 1024: no crash, and at
// most 1.2 x one port's time per round of as many ports as the limit allows.
//   bench_search [ROUNDS] [SILENT]

#include "BenchSim.h"

#include "link/DeviceOps.h"
#include "link/DeviceSearch.h"
#include "link/FileBudget.h"
#include "link/SerialPort.h"
#include "link/platform/FileLimit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cmath>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP port on 127.0.0.1 whose connections the kernel completes and nobody
// ever accepts: a server that never says a word. 0 when none could be had.
quint16 SilentListener(std::vector<int>& kept)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd, 1000) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return 0;
    kept.push_back(fd);
    return ntohs(a.sin_port);
}

// One `dravo-cli search` over `urls`, the child's limits of open files at
// `limit` (0: as they are); the wall time in ms, or -1 when it did not end
// as a search that found nothing ends (status 1).
double SearchMs(const QStringList& urls, int limit)
{
    QStringList args{QStringLiteral("--no-backup")};
    for (const QString& u : urls)
        args << QStringLiteral("--ports") << u;
    args << QStringLiteral("search");
    QProcess cli;
    LimitFiles(cli, limit);
    QElapsedTimer t;
    t.start();
    cli.start(QStringLiteral(DRAVO_BIN_DIR "/dravo-cli"), args);
    const bool ended = cli.waitForFinished(600000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!ended || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 1) {
        std::fprintf(stderr, "dravo-cli search ended badly (%d)\n%s\n", cli.exitCode(),
                     cli.readAllStandardError().left(2000).constData());
        return -1;
    }
    return ms;
}

// The silent network ports' part; false when it failed.
bool SilentNetworkPorts(int count, int rounds)
{
    std::vector<int> kept;
    QStringList urls;
    for (int i = 0; i < count; ++i) {
        const quint16 port = SilentListener(kept);
        if (!port) {
            std::fprintf(stderr, "no listener for port %d\n", i);
            return false;
        }
        urls << QStringLiteral("socket://127.0.0.1:%1").arg(port);
    }
    bool ok = true;
    for (const int limit : {0, 1024}) {
        const qint64 own = limit ? limit : FileLimit::Current();
        const int atOnce = FileBudget::PortsAtOnce(own, 20);
        const int turns = int(std::ceil(double(count) / atOnce));
        std::vector<double> one, many;
        for (int r = 0; r < rounds; ++r) {
            const double a = SearchMs(urls.mid(0, 1), limit);
            const double b = SearchMs(urls, limit);
            if (a < 0 || b < 0)
                return false;
            one.push_back(a);
            many.push_back(b);
        }
        const double ratio = Median(many) / Median(one);
        const bool met = ratio <= 1.2 * turns;
        ok = ok && met;
        std::printf("%d silent socket:// ports, limit of open files %lld: one port %.0f ms, "
                    "%d ports %.0f ms (medians of %d), ratio %.3f in %d round(s) of at most %d: "
                    "%.3f a round (goal <= 1.2): %s\n",
                    count, own, Median(one), count, Median(many), rounds, ratio, turns, atOnce,
                    ratio / turns, met ? "met" : "NOT met");
        std::fflush(stdout);
    }
    for (int fd : kept)
        ::close(fd);
    return ok;
}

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
    FileLimit::RaiseToMost();
    const int rounds = argc > 1 ? atoi(argv[1]) : 5;
    const int silent = argc > 2 ? atoi(argv[2]) : 400;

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
    std::fflush(stdout);
    if (silent > 0 && !SilentNetworkPorts(silent, qMax(1, rounds / 2)))
        return 1;
    return 0;
}
