// dravo-configurator.exe under Wine with an X server: it finds the
// converter on its COM port at start, Next reads it, stage 2 names it, and
// a changed time constant is written and proved by reading it back. The
// screenshots are kept among the test's files.

#include "ConfiguratorRun.h"
#include "WineRig.h"

#include "model/ConverterIdentity.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestWinConfigurator : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        if (WineRig::Path("FILES").isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("no X server for the window: run under tests/windows/run.sh with Xvfb installed");
    }

    void findsReadsNamesAndWrites()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        const QString image = WineRig::Path("CONVERTER_IMAGE");
        const CParamDravo before = ConfiguratorRun::Kept(image);
        const QString lpf =
            before.LpfTimeConst() == 2.5f ? QStringLiteral("4.5") : QStringLiteral("2.5");
        ConfiguratorRun::Options o;
        o.exe = QStringLiteral(DRAVO_APP_DIR "/dravo-configurator.exe");
        o.port = com;
        o.trace = m_Dir.filePath(QStringLiteral("trace.log"));
        o.backups = m_Dir.filePath(QStringLiteral("backups"));
        o.files = WineRig::Path("FILES");
        o.name = QStringLiteral("configurator");
        o.lpf = lpf;
        ConfiguratorRun::Drive(o);
        if (QTest::currentTestFailed())
            return;
        // The converter holds the new constant, and its own bytes as they were.
        const CParamDravo after = ConfiguratorRun::Kept(image);
        QCOMPARE(after.LpfTimeConst(), lpf.toFloat());
        const QString unit = UnitFingerprint(before);
        QCOMPARE(UnitFingerprint(after), unit);
        // Stage 2 named that converter: its copies are kept under its name,
        // the one read and the one written.
        const QDir copies(o.backups + QLatin1Char('/') + unit);
        QVERIFY2(!copies.entryList({QStringLiteral("*-read.img")}).isEmpty(),
                 qPrintable(QDir(o.backups).entryList().join(QLatin1Char(' '))));
        QVERIFY(!copies.entryList({QStringLiteral("*-written.img")}).isEmpty());
    }
};

QTEST_MAIN(TestWinConfigurator)
#include "tst_winconfigurator.moc"
