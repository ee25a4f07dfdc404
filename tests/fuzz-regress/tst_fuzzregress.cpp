// Every seed of the fuzz corpus and every input a fuzzer has found, run
// through the entries the fuzz targets use. An input that breaks a property
// aborts with the property's text.
#include "FuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Builds one test row per input file and feeds the file's bytes to the fuzz target it belongs to.
// replay_data() finds the files under the source tree's fuzz directory, and replay() runs once for
// each row. everyTargetHasSeeds() guards the lookup, which by itself takes a missing directory for
// an empty one.
class TestFuzzRegress : public QObject
{
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
    void everyTargetHasSeeds();
};

namespace {

QString FuzzDir()
{
    return QStringLiteral(DRAVO_SOURCE_DIR "/fuzz");
}

// Returns full paths sorted by name, hidden files included. A directory that does not exist gives
// an empty list and no error.
QStringList Inputs(const QString& kind, const char* target)
{
    QDir dir(FuzzDir() + QLatin1Char('/') + kind + QLatin1Char('/') + QLatin1String(target));
    QStringList paths;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

void TestFuzzRegress::replay_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("path");
    // The target's index in kTargets, which replay() uses to find the entry again; it must advance
    // once per target, whether or not files were found.
    int t = 0;
    for (const FuzzEntries::Target& target : FuzzEntries::kTargets) {
        for (const char* kind : {"corpus", "regressions"})
            for (const QString& path : Inputs(QLatin1String(kind), target.name))
                QTest::newRow(qPrintable(QStringLiteral("%1/%2/%3")
                                             .arg(QLatin1String(kind), QLatin1String(target.name),
                                                  QFileInfo(path).fileName())))
                    << t << path;
        ++t;
    }
}

void TestFuzzRegress::replay()
{
    QFETCH(int, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    QCOMPARE(FuzzEntries::kTargets[target].entry(
                 reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
             0);
}

void TestFuzzRegress::everyTargetHasSeeds()
{
    // Only the corpus is required; a target without regressions is fine.
    for (const FuzzEntries::Target& target : FuzzEntries::kTargets)
        QVERIFY2(!Inputs(QStringLiteral("corpus"), target.name).isEmpty(), target.name);
}

QTEST_MAIN(TestFuzzRegress)
#include "tst_fuzzregress.moc"
