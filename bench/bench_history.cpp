// dravo-cli history at a plant's scale, each figure against a reference
// measured in the same run:
//   - history of every copy in PostgreSQL (10,000 units x 100 copies, and a
//     failed write per unit in the journal) / one COPY of the same rows by
//     psql. Goal <= 1.5;
//   - history --unit X with 10,000 units / with 10 units, in PostgreSQL and
//     in the file store (10,000 x 20 copies). Goal <= 1.1 in both;
//   - history of every copy of the file store, for the record.
// The register is filled by the server (generate_series), the folders by
// this program, not through dravo-cli. DRAVO_CLI names another dravo-cli to
// measure (an earlier build, for its "before").
//   bench_history [RUNS] [UNITS] [COPIES] [FILE_COPIES]

#include "BenchSim.h"
#include "support/PgServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString Cli()
{
    const QString named = qEnvironmentVariable("DRAVO_CLI");
    return named.isEmpty() ? QStringLiteral(DRAVO_BIN_DIR "/dravo-cli") : named;
}

// The wall time of one run of `program`, its output dropped; -1 when it failed.
double Seconds(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    const bool ended = p.waitForFinished(3600000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed (%d)\n", qPrintable(program),
                     qPrintable(args.join(u' ')), p.exitCode());
        return -1;
    }
    return s;
}

// Medians of `runs` runs of each, taken in turn so that a slow moment of
// the machine falls on both.
bool Alternated(int runs, const std::function<double()>& a, const std::function<double()>& b,
                double& medianA, double& medianB)
{
    std::vector<double> as, bs;
    for (int r = 0; r < runs; ++r) {
        const double x = a();
        const double y = b();
        if (x < 0 || y < 0)
            return false;
        as.push_back(x);
        bs.push_back(y);
    }
    medianA = Median(as);
    medianB = Median(bs);
    return true;
}

// `units` units of `copies` copies each, 512 bytes with their SHA-256, a
// minute apart, and a failed write per unit.
QString FillSql(int units, int copies)
{
    return QStringLiteral(
               "SET client_min_messages = warning;"
               "INSERT INTO dravo_units SELECT 'u' || lpad(u::text, 11, '0'), now() FROM "
               "generate_series(1, %1) u;"
               "INSERT INTO dravo_copies (unit, taken_utc, origin, station, os_user, "
               "sensor_index, image, sha256) SELECT unit, taken, origin, 'bench-1', 'op', 7, "
               "img, encode(sha256(img), 'hex') FROM (SELECT 'u' || lpad(u::text, 11, '0') AS "
               "unit, timestamptz '2026-01-01' + make_interval(mins => c) AS taken, CASE WHEN "
               "c % 2 = 0 THEN 'read' ELSE 'written' END AS origin, overlay(decode(repeat("
               "lpad(to_hex((u + c) % 256), 2, '0'), 512), 'hex') PLACING '\\x0001'::bytea "
               "FROM 96) AS img FROM generate_series(1, %1) u, generate_series(1, %2) c) s;"
               "INSERT INTO dravo_intents (id, unit, begun_utc, station, os_user, intended, "
               "intended_sha256, state, blocks_written, ended_utc) SELECT 'i' || u, 'u' || "
               "lpad(u::text, 11, '0'), timestamptz '2026-01-01' + interval '30 min', "
               "'bench-1', 'op', img, encode(sha256(img), 'hex'), 'failed', 5, timestamptz "
               "'2026-01-01' + interval '31 min' FROM generate_series(1, %1) u, LATERAL (SELECT "
               "decode(repeat('5a', 512), 'hex') AS img) i;"
               "ANALYZE;")
        .arg(units)
        .arg(copies);
}

// The same as folders of the file store.
bool FillFolder(const QString& root, int units, int copies)
{
    QByteArray image(512, '\x5a');
    image[96] = 1;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    for (int u = 1; u <= units; ++u) {
        const QString dir = root + QStringLiteral("/u%1").arg(u, 11, 10, QLatin1Char('0'));
        if (!QDir().mkpath(dir))
            return false;
        for (int c = 1; c <= copies; ++c) {
            QFile f(dir + QLatin1Char('/') +
                    start.addSecs(60 * c).toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'")) +
                    (c % 2 ? QStringLiteral("-written.img") : QStringLiteral("-read.img")));
            image[0] = char(u + c);
            if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size())
                return false;
        }
    }
    return true;
}

void Ratio(const QString& what, double ratio, double goal)
{
    std::printf("%s: ratio %.3f (goal <= %.2f): %s\n", qPrintable(what), ratio, goal,
                ratio <= goal ? "met" : "NOT met");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const int units = argc > 2 ? qMax(10, atoi(argv[2])) : 10000;
    const int copies = argc > 3 ? qMax(1, atoi(argv[3])) : 100;
    const int fileCopies = argc > 4 ? qMax(1, atoi(argv[4])) : 20;
    const QString cli = Cli();
    std::printf("dravo-cli: %s\n", qPrintable(cli));

    if (const QString missing = CPgServer::Missing(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    CPgServer server;
    if (!server.Start() || !server.Sql(QStringLiteral("CREATE DATABASE few")) ||
        !server.Sql(QStringLiteral("CREATE DATABASE many"))) {
        std::fprintf(stderr, "PostgreSQL did not start: %s\n", qPrintable(server.Error()));
        return 1;
    }
    QTemporaryDir dir;
    const QString none = dir.filePath(QStringLiteral("none"));
    const auto store = [&](const QString& db) {
        return QStringList{QStringLiteral("--backup-dir"), none, QStringLiteral("--store"),
                           server.Url(db)};
    };
    QElapsedTimer filling;
    filling.start();
    for (const auto& [db, n] :
         {std::pair{QStringLiteral("few"), 10}, {QStringLiteral("many"), units}}) {
        if (Seconds(cli, store(db) +
                             QStringList{QStringLiteral("store"), QStringLiteral("check")}) < 0 ||
            !server.Sql(FillSql(n, copies), nullptr, db)) {
            std::fprintf(stderr, "the register was not filled: %s\n", qPrintable(server.Error()));
            return 1;
        }
    }
    std::printf("register filled: %d and 10 units x %d copies (%.1f s)\n", units, copies,
                double(filling.elapsed()) / 1000);
    std::fflush(stdout);

    const QString psql = CPgServer::BinDir() + QStringLiteral("/psql");
    const QStringList copy{QStringLiteral("-X"), QStringLiteral("-q"),
                           QStringLiteral("-h"), server.SocketDir(),
                           QStringLiteral("-U"), QStringLiteral("dravo"),
                           QStringLiteral("-d"), QStringLiteral("many"),
                           QStringLiteral("-c"), QStringLiteral("COPY dravo_copies TO STDOUT")};
    double history = 0, reference = 0;
    if (!Alternated(
            runs,
            [&] {
                return Seconds(cli, store(QStringLiteral("many")) +
                                        QStringList{QStringLiteral("history")});
            },
            [&] { return Seconds(psql, copy); }, history, reference))
        return 1;
    std::printf("history of %d copies in PostgreSQL %.2f s, one COPY of the same rows %.2f s "
                "(medians of %d)\n",
                units * copies, history, reference, runs);
    Ratio(QStringLiteral("history / COPY"), history / reference, 1.5);

    const QString unit = QStringLiteral("u00000000005");
    const int unitRuns = qMax(15, runs * 3);
    double few = 0, many = 0;
    const auto unitHistory = [&](const QStringList& where) {
        return Seconds(
            cli, where + QStringList{QStringLiteral("history"), QStringLiteral("--unit"), unit});
    };
    if (!Alternated(
            unitRuns, [&] { return unitHistory(store(QStringLiteral("few"))); },
            [&] { return unitHistory(store(QStringLiteral("many"))); }, few, many))
        return 1;
    std::printf("history --unit X in PostgreSQL: 10 units %.4f s, %d units %.4f s (medians of "
                "%d)\n",
                few, units, many, unitRuns);
    Ratio(QStringLiteral("PostgreSQL, %1 units / 10 units").arg(units), many / few, 1.1);

    filling.restart();
    const QString fewFolder = dir.filePath(QStringLiteral("few"));
    const QString manyFolder = dir.filePath(QStringLiteral("many"));
    if (!FillFolder(fewFolder, 10, fileCopies) || !FillFolder(manyFolder, units, fileCopies)) {
        std::fprintf(stderr, "the folders were not filled\n");
        return 1;
    }
    std::printf("folders filled: %d and 10 units x %d copies (%.1f s)\n", units, fileCopies,
                double(filling.elapsed()) / 1000);
    const auto folder = [](const QString& root) {
        return QStringList{QStringLiteral("--backup-dir"), root};
    };
    if (!Alternated(
            unitRuns, [&] { return unitHistory(folder(fewFolder)); },
            [&] { return unitHistory(folder(manyFolder)); }, few, many))
        return 1;
    std::printf("history --unit X in the file store: 10 units %.4f s, %d units %.4f s (medians "
                "of %d)\n",
                few, units, many, unitRuns);
    Ratio(QStringLiteral("file store, %1 units / 10 units").arg(units), many / few, 1.1);

    std::vector<double> all;
    for (int r = 0; r < runs; ++r) {
        const double s = Seconds(cli, folder(manyFolder) + QStringList{QStringLiteral("history")});
        if (s < 0)
            return 1;
        all.push_back(s);
    }
    std::printf("history of %d copies in the file store: %.2f s (median of %d)\n",
                units * fileCopies, Median(all), runs);
    return 0;
}
