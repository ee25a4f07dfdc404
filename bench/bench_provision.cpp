// dravo-cli provision on 16 converters at once against the same on one
// converter alone, all paced like 9600 baud 8N2, in the same run. Every unit
// has its own port and line, so the batch should cost about one unit.
// Goal: 16 at once / one alone <= 1.15.
//   bench_provision [RUNS] [UNITS]

#include "BenchSim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 2;
    const int units = argc > 2 ? qMax(1, atoi(argv[2])) : 16;

    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.img"));
    const QString golden = dir.filePath(QStringLiteral("golden.img"));
    std::vector<std::unique_ptr<CBenchSim>> sims;
    QStringList batch;
    for (int i = 0; i <= units; ++i) {
        sims.push_back(std::make_unique<CBenchSim>());
        QStringList args{QStringLiteral("--baud-timing"), QStringLiteral("--serial"),
                         QString::number(100 + i)};
        if (i == 0)
            args << QStringLiteral("--save") << first;
        if (!sims.back()->Start(args)) {
            std::fprintf(stderr, "dravo-sim did not start\n");
            return 1;
        }
        if (i > 0)
            batch << sims.back()->Port();
    }
    const QStringList alone{sims.front()->Port()};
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
    std::printf("%d at once / one alone: ratio %.3f (goal <= 1.15): %s\n", units, ratio,
                ratio <= 1.15 ? "met" : "NOT met");
    return 0;
}
