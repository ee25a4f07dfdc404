// dravo-configurator started without a display: help and version as on any
// terminal, otherwise one line that says what is missing and how to run it,
// never Qt's abort.

#include "support/CliProcess.h"

#include <QTest>

namespace {

// Runs the built program as a separate process with a changed copy of this process's environment,
// so the test's own environment stays as it is.
CliRun RunWithoutDisplay(const QStringList& args, const QString& language)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each of these could lead Qt to a display or to a platform plugin, so all three have to go
    // for the start to count as one without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // Set explicitly, so that the language of the messages does not follow the machine that runs
    // the test.
    env.insert(QStringLiteral("LANGUAGE"), language);
    return RunProgram(QStringLiteral(DRAVO_BIN_DIR "/dravo-configurator"), args, 60000, env);
}

} // namespace

class TestConfiguratorMain : public QObject
{
    Q_OBJECT

private slots:
    void withoutDisplay_data();
    void withoutDisplay();
};

void TestConfiguratorMain::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");

    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << QStringLiteral("ru")
                             << 0 << QStringLiteral("dravo-configurator ") << QString();
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << QStringLiteral("ru") << 0
                          << QStringLiteral("--ports") << QString();
    QTest::newRow("window, Russian") << QStringList{} << QStringLiteral("ru") << 1 << QString()
                                     << QStringLiteral("нужен графический экран");
    // LANGUAGE still asks for Russian here, so the English message shows that --lang outranks the
    // environment.
    QTest::newRow("window, English")
        << QStringList{QStringLiteral("--lang"), QStringLiteral("en")} << QStringLiteral("ru") << 1
        << QString() << QStringLiteral("needs a display");
}

void TestConfiguratorMain::withoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(QString, language);
    QFETCH(int, status);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);

    const CliRun r = RunWithoutDisplay(args, language);
    QCOMPARE(r.status, status); // -1 when it crashed or hung
    // A row that gives QString() sets no condition on that stream, since every text contains the
    // empty one.
    QVERIFY2(QString::fromUtf8(r.out).contains(stdoutHas), r.out.constData());
    QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
    // Exactly one line break is allowed, so further output on stderr, such as Qt's own complaint
    // about the platform plugin, would fail the row.
    if (status != 0) {
        // One line, with the way to run it anyway.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(QStringLiteral("xvfb-run")), qPrintable(r.err));
    }
}

// The test itself runs without a GUI application, so it too can run where there is no display.
QTEST_GUILESS_MAIN(TestConfiguratorMain)
#include "tst_configuratormain.moc"
