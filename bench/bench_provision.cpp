// dravo-cli provision on many converters at once against the same on one
// converter alone, all paced like 9600 baud 8N2, in the same run. Every unit
// has its own port and line, so the batch should cost about one unit.
// Goal: UNITS (256) at once / one alone <= 1.05.
// Then BIG (1000) units with the child's limit of open files at 1024, soft
// and hard: every one of them provisioned, none lost, in so many turns as
// the limit allows; its time is given over one unit's.
//   bench_provision [RUNS] [UNITS] [BIG]

#include "BenchSim.h"

#include "link/FileBudget.h"
#include "link/platform/FileLimit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

constexpr int kSmallLimit = 1024;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A thousand simulators are three thousand pipes here.
    FileLimit::RaiseToMost();
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 2;
    const int units = argc > 2 ? qMax(1, atoi(argv[2])) : 256;
    const int big = argc > 3 ? qMax(0, atoi(argv[3])) : 1000;

    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.img"));
    const QString golden = dir.filePath(QStringLiteral("golden.img"));
    std::vector<std::unique_ptr<CBenchSim>> sims;
    QStringList all;
    for (int i = 0; i <= qMax(units, big); ++i) {
        sims.push_back(std::make_unique<CBenchSim>());
        QStringList args{QStringLiteral("--baud-timing"), QStringLiteral("--serial"),
                         QString::number(100 + i)};
        if (i == 0)
            args << QStringLiteral("--save") << first;
        if (!sims.back()->Start(args)) {
            std::fprintf(stderr, "dravo-sim %d did not start\n", i);
            return 1;
        }
        if (i > 0)
            all << sims.back()->Port();
    }
    const QStringList alone{sims.front()->Port()};
    const QStringList batch = all.mid(0, units);
    // The first unit's image, apart from the file that its simulator rewrites.
    if (!QFile::copy(first, golden))
        return 1;

    // Alternated, so that a slow moment of the machine falls on both sides.
    std::vector<double> one, many;
    for (int r = 0; r < runs; ++r) {
        const double a = ProvisionSeconds(alone, golden);
        const double b = ProvisionSeconds(batch, golden);
        if (a < 0 || b < 0)
            return 1;
        one.push_back(a);
        many.push_back(b);
        std::printf("run %d: one alone %.2f s, %d at once %.2f s\n", r + 1, a, units, b);
        std::fflush(stdout);
    }
    const double ratio = Median(many) / Median(one);
    std::printf("provision, 9600 baud 8N2: one alone %.2f s, %d at once %.2f s (medians of %d)\n",
                Median(one), units, Median(many), runs);
    std::printf("%d at once / one alone: ratio %.3f (goal <= 1.05): %s\n", units, ratio,
                ratio <= 1.05 ? "met" : "NOT met");

    if (big > 0) {
        // The child's own descriptors at start are about 20.
        const int atOnce = FileBudget::PortsAtOnce(kSmallLimit, 20);
        const int turns = int(std::ceil(double(big) / atOnce));
        const double a =
            ProvisionSeconds(alone, golden, {QStringLiteral("--no-backup")}, kSmallLimit);
        const double b =
            ProvisionSeconds(all.mid(0, big), golden, {QStringLiteral("--no-backup")}, kSmallLimit);
        if (a < 0 || b < 0) {
            std::printf("%d units at a limit of %d open files: NOT all provisioned\n", big,
                        kSmallLimit);
            return 1;
        }
        std::printf("%d units at a limit of %d open files: all provisioned, %.2f s; one alone "
                    "%.2f s; ratio %.3f, in about %d turns of at most %d units (%.3f a turn)\n",
                    big, kSmallLimit, b, a, b / a, turns, atOnce, b / a / turns);
    }
    return 0;
}
