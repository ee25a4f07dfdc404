// What the hot-plug watcher counts as a change of the port list, looked at
// directly (CheckPorts) over links in a folder of the test's own, so that no
// timer and no real serial port is involved.

#include "link/HotplugWatcher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Made aside and renamed over, as dravo-sim makes its --link: the path
// never stops existing.
bool Link(const QString& path, const QString& target)
{
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".new"));
    return ::symlink(QFile::encodeName(target).constData(), tmp.constData()) == 0 &&
           std::rename(tmp.constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace

class TestHotplugWatcher : public QObject
{
    Q_OBJECT

private slots:
    void changes_data();
    void changes();
};

void TestHotplugWatcher::changes_data()
{
    QTest::addColumn<QString>("before"); // target of the link "a", empty: none
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("remake");    // the link made anew, even to the same target
    QTest::addColumn<QString>("signal"); // "removed", "arrived" or empty

    const QString none;
    const QString null = QStringLiteral("/dev/null");
    const QString zero = QStringLiteral("/dev/zero");
    const QString gone = QStringLiteral("/nonexistent/tty");
    const QString removed = QStringLiteral("removed");
    const QString arrived = QStringLiteral("arrived");
    QTest::newRow("unchanged") << null << null << false << none;
    QTest::newRow("arrived") << none << null << true << arrived;
    QTest::newRow("no port at all") << none << none << false << none;
    QTest::newRow("removed") << null << none << false << removed;
    QTest::newRow("device gone, link left") << null << gone << true << removed;
    QTest::newRow("dangling link is no port") << gone << gone << true << none;
    QTest::newRow("back under the same name") << null << null << true << removed;
    QTest::newRow("same name, another device") << null << zero << true << removed;
}

void TestHotplugWatcher::changes()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, remake);
    QFETCH(QString, signal);
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    if (!before.isEmpty())
        QVERIFY(Link(a, before));

    CHotplugWatcher watcher({dir.filePath(QStringLiteral("*"))});
    QSignalSpy arrived(&watcher, &CHotplugWatcher::deviceArrived);
    QSignalSpy removed(&watcher, &CHotplugWatcher::deviceRemoved);
    if (after.isEmpty())
        QFile::remove(a);
    else if (remake)
        QVERIFY(Link(a, after));
    watcher.CheckPorts();

    QCOMPARE(arrived.size(), signal == QLatin1String("arrived") ? 1 : 0);
    QCOMPARE(removed.size(), signal == QLatin1String("removed") ? 1 : 0);
    const QStringList known =
        after.startsWith(QLatin1String("/dev/")) ? QStringList{a} : QStringList{};
    QCOMPARE(watcher.KnownPorts(), known);
}

QTEST_MAIN(TestHotplugWatcher)
#include "tst_hotplugwatcher.moc"
