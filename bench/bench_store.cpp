// dravo-cli provision on 16 converters at once with the plant's PostgreSQL
// store against the same with the file store, all paced like 9600 baud 8N2,
// in the same run. Each unit keeps two copies and a record from its own
// thread; the database must not slow the line-bound work.
// Goal: PostgreSQL store / file store <= 1.02.
//   bench_store [RUNS] [UNITS]

#include "BenchSim.h"
#include "support/PgServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    const int units = argc > 2 ? qMax(1, atoi(argv[2])) : 16;

    if (const QString missing = CPgServer::Missing(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    CPgServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "PostgreSQL did not start: %s\n", qPrintable(server.Error()));
        return 1;
    }

    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.img"));
    const QString golden = dir.filePath(QStringLiteral("golden.img"));
    std::vector<std::unique_ptr<CBenchSim>> sims;
    QStringList batch;
    for (int i = 0; i < units; ++i) {
        sims.push_back(std::make_unique<CBenchSim>());
        QStringList args{QStringLiteral("--baud-timing"), QStringLiteral("--serial"),
                         QString::number(200 + i)};
        if (i == 0)
            args << QStringLiteral("--save") << first;
        if (!sims.back()->Start(args)) {
            std::fprintf(stderr, "dravo-sim did not start\n");
            return 1;
        }
        batch << sims.back()->Port();
    }
    if (!QFile::copy(first, golden))
        return 1;

    // Alternated, so that a slow moment of the machine falls on both sides;
    // each run keeps its copies in a folder of its own.
    std::vector<double> files, database;
    for (int r = 0; r < runs; ++r) {
        const QString local = dir.filePath(QStringLiteral("copies-%1").arg(r));
        const double a = ProvisionSeconds(
            batch, golden, {QStringLiteral("--backup-dir"), local + QStringLiteral("-f")});
        const double b =
            ProvisionSeconds(batch, golden,
                             {QStringLiteral("--backup-dir"), local + QStringLiteral("-d"),
                              QStringLiteral("--store"), server.Url()});
        if (a < 0 || b < 0)
            return 1;
        // The database took every copy: nothing was left in the local folder.
        if (QDir(local + QStringLiteral("-d")).exists()) {
            std::fprintf(stderr, "copies were kept locally: the database did not take them\n");
            return 1;
        }
        files.push_back(a);
        database.push_back(b);
        std::printf("run %d: file store %.2f s, PostgreSQL store %.2f s\n", r + 1, a, b);
        std::fflush(stdout);
    }
    QString rows;
    server.Sql(QStringLiteral("SELECT count(*) FROM dravo_copies"), &rows);
    const double ratio = Median(database) / Median(files);
    std::printf("provision of %d units at once, 9600 baud 8N2: file store %.2f s, PostgreSQL "
                "store %.2f s (medians of %d; %s copies in the database)\n",
                units, Median(files), Median(database), runs, qPrintable(rows));
    std::printf("PostgreSQL / file store: ratio %.3f (goal <= 1.02): %s\n", ratio,
                ratio <= 1.02 ? "met" : "NOT met");
    return 0;
}
