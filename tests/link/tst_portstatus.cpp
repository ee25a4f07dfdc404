// Why a port failed, on dravo-sim pseudo-terminals: held by another program
// (exclusively or not), no permission for an unprivileged user, gone; and the
// order of port names.

#include "support/CliProcess.h"
#include "support/PortHolder.h"
#include "support/SimProcess.h"

#include "link/DeviceSearch.h"
#include "link/NaturalOrder.h"
#include "link/PortAccess.h"
#include "link/PortList.h"
#include "link/PortStatus.h"
#include "link/SerialPort.h"
#include "link/platform/HolderScan.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

namespace {

// dravo-cli run as `nobody`, through whichever of setpriv and runuser exists.
// Empty `why` when it could be started; otherwise the reason to skip.
CliRun RunCliAsNobody(const QStringList& args, QString& why)
{
    const QString cli = CSimProcess::BinDir() + QStringLiteral("/dravo-cli");
    QString program;
    QStringList full;
    if (const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        !setpriv.isEmpty()) {
        program = setpriv;
        full << QStringLiteral("--reuid=nobody") << QStringLiteral("--regid=nogroup")
             << QStringLiteral("--clear-groups") << cli;
    } else if (const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
               !runuser.isEmpty()) {
        program = runuser;
        full << QStringLiteral("-u") << QStringLiteral("nobody") << QStringLiteral("--") << cli;
    } else {
        why = QStringLiteral("neither setpriv nor runuser is installed");
        return {};
    }
    const CliRun r = RunProgram(program, full + args);
    if (r.status == -1) {
        why = QStringLiteral("dravo-cli as nobody did not end");
        return r;
    }
    // 126/127: the program could not be run as nobody (a build folder
    // nobody may not enter, or a user switch that is not allowed here).
    if (r.status == 126 || r.status == 127 || r.err.contains(QLatin1String("Permission denied")) ||
        r.err.contains(QLatin1String("setpriv:")) || r.err.contains(QLatin1String("runuser:")))
        why = QStringLiteral("dravo-cli cannot be run as nobody here: ") + r.err.trimmed();
    return r;
}

} // namespace

class TestPortStatus : public QObject
{
    Q_OBJECT

private slots:
    void naturalOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("usb") << QStringList{"/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyUSB1"}
                             << QStringList{"/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB10"};
        QTest::newRow("kinds") << QStringList{"/dev/ttyUSB0", "/dev/ttyACM11", "/dev/ttyACM3",
                                              "/dev/ttyS0"}
                               << QStringList{"/dev/ttyACM3", "/dev/ttyACM11", "/dev/ttyS0",
                                              "/dev/ttyUSB0"};
        QTest::newRow("zeros and prefixes") << QStringList{"p010", "p9", "p09", "p", "p1a", "p1"}
                                            << QStringList{"p", "p1", "p1a", "p9", "p09", "p010"};
        QTest::newRow("two numbers")
            << QStringList{"a2b10", "a2b9", "a10b1"} << QStringList{"a2b9", "a2b10", "a10b1"};
    }
    void naturalOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        std::sort(names.begin(), names.end(), NaturalLess);
        QCOMPARE(names, sorted);
    }

    // Each pattern's matches in natural order, the patterns in their own order.
    void portListInNaturalOrder()
    {
        QTemporaryDir dir;
        for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyUSB1", "ttyACM0"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QStringList list = GetPortList(
            {dir.filePath(QStringLiteral("ttyUSB*")), dir.filePath(QStringLiteral("ttyACM*"))});
        QCOMPARE(list, (QStringList{dir.filePath(QStringLiteral("ttyUSB1")),
                                    dir.filePath(QStringLiteral("ttyUSB2")),
                                    dir.filePath(QStringLiteral("ttyUSB10")),
                                    dir.filePath(QStringLiteral("ttyACM0"))}));
    }

    // Another process holds the port, with exclusive use or (like cat) without:
    // the search says busy, names the holder and sends it nothing.
    void busyPortNamesItsHolder_data()
    {
        QTest::addColumn<bool>("exclusive");
        QTest::newRow("TIOCEXCL") << true;
        QTest::newRow("shared") << false;
    }
    void busyPortNamesItsHolder()
    {
        QFETCH(bool, exclusive);
        QTemporaryDir dir;
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--link"), dir.filePath(QStringLiteral("p0"))}));
        CPortHolder holder;
        QVERIFY(holder.Hold(sim.Port(), exclusive));

        CSerialPort port;
        const SearchResult r = SearchDevice({dir.filePath(QStringLiteral("p0"))}, port);
        QCOMPARE(r.ports.size(), 1);
        const PortProbe& p = r.ports[0];
        QCOMPARE(p.status.state, PortState::Busy);
        QCOMPARE(p.status.holder.pid, holder.Pid());
        QCOMPARE(p.status.holder.name, OwnProcessName());
        QVERIFY(!p.opened);
        QVERIFY(!r.connected);
        QVERIFY(PortProbeText(p).contains(QString::number(holder.Pid())));
        QVERIFY(SearchReasonText(r).contains(QStringLiteral("занят")));
        QVERIFY(!PortLooksFree(sim.Port()));

        // Once let go, the poll's look finds it free and the search finds it.
        // The kernel may finish the holder's last close just after its exit
        // is reported; the poll looks again anyway.
        holder.Release();
        QTRY_VERIFY_WITH_TIMEOUT(PortLooksFree(sim.Port()), 5000);
        const SearchResult again = SearchDevice({dir.filePath(QStringLiteral("p0"))}, port);
        QVERIFY(again.connected);
        QCOMPARE(again.ports[0].status.state, PortState::Answered);
    }

    // cat reads whatever comes from the converter: had the search sent a
    // request, the reply would have shown up on cat's output.
    void portOpenedByCatGetsNoRequest()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("cat")).isEmpty())
            QSKIP("cat is not installed");
        QTemporaryDir dir;
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--link"), dir.filePath(QStringLiteral("p0"))}));
        QProcess cat;
        cat.start(QStringLiteral("cat"), {sim.Port()});
        QVERIFY(cat.waitForStarted());
        // cat has the port open once /proc shows it.
        QTRY_VERIFY_WITH_TIMEOUT(!PortHolders(sim.Port()).isEmpty(), 10000);

        CSerialPort port;
        const SearchResult r = SearchDevice({sim.Port()}, port);
        QCOMPARE(r.ports[0].status.state, PortState::Busy);
        QCOMPARE(r.ports[0].status.holder.name, QStringLiteral("cat"));
        QCOMPARE(r.ports[0].status.holder.pid, qint64(cat.processId()));
        QVERIFY(!port.IsOpen());

        // Next on that port is refused too, with the same reason.
        QVERIFY(!port.Open(sim.Port()));
        QCOMPARE(port.OpenStatus().state, PortState::Busy);

        // The versions reply is 4 bytes; give a reply time to arrive.
        QTest::qWait(300);
        QCOMPARE(cat.readAllStandardOutput(), QByteArray());
        cat.kill();
        cat.waitForFinished();
    }

    void goneAndMissingPorts()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("none"));
        CSerialPort port;
        // Nothing of that name: not found, never "gone".
        QVERIFY(!port.Open(missing));
        QCOMPARE(port.OpenStatus().state, PortState::NotFound);
        QCOMPARE(CheckPortAccess(missing).state, PortState::NotFound);
        // A simulator's link left behind by one that has gone.
        const QString dangling = dir.filePath(QStringLiteral("dangling"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));
        const SearchResult r = SearchDevice({dangling}, port);
        QCOMPARE(r.ports[0].status.state, PortState::Vanished);
    }

    void statusTexts()
    {
        PortStatus s;
        s.state = PortState::NoPermission;
        QVERIFY(PortStatusText::Hint(s).contains(QStringLiteral("sudo usermod -aG dialout $USER")));
        s.state = PortState::Busy;
        s.holder = {812, QStringLiteral("ModemManager")};
        QCOMPARE(PortStatusText::Short(s),
                 QStringLiteral("занят программой ModemManager (pid 812)"));
        QVERIFY(PortStatusText::Hint(s).contains(QStringLiteral("ModemManager")));
        s.holder = {813, QStringLiteral("minicom")};
        QVERIFY(!PortStatusText::Hint(s).contains(QStringLiteral("ModemManager")));
    }

    // A port busy by a holder we cannot see (ModemManager runs as root and
    // takes a fresh port exclusively): the ModemManager hint when such a
    // process runs, the general one otherwise.
    void unknownHolder_data()
    {
        QTest::addColumn<bool>("modemManager");
        QTest::newRow("no ModemManager") << false;
        QTest::newRow("ModemManager runs") << true;
    }
    void unknownHolder()
    {
        QFETCH(bool, modemManager);
        QTemporaryDir dir;
        QProcess fake;
        if (modemManager) {
            // A process by that name: /proc/<pid>/comm is all that is looked at.
            const QString exe = dir.filePath(QStringLiteral("ModemManager"));
            QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), exe));
            fake.start(exe, {QStringLiteral("30")});
            QVERIFY(fake.waitForStarted());
        } else if (ModemManagerRuns()) {
            QSKIP("a ModemManager runs on this machine");
        }
        const PortStatus busy = StatusOfOpenError(EBUSY);
        fake.kill();
        fake.waitForFinished();
        QCOMPARE(busy.state, PortState::Busy);
        QCOMPARE(PortStatusText::Hint(busy).contains(QStringLiteral("ModemManager")), modemManager);
    }

    // Another program holds the port's lock file: busy, and said so, not the
    // dialout hint of a permission problem.
    void heldLockFileIsBusy()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({}));
        // Qt's lock file of the port, where a program with Qt would make it.
        const QString name =
            QFileInfo(sim.Port()).canonicalFilePath().mid(5).replace(QLatin1Char('/'), u'_');
        QString lockPath;
        for (const char* dir :
             {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"}) {
            const QFileInfo info{QString::fromLatin1(dir)};
            if (info.isDir() && info.isWritable()) {
                lockPath = QLatin1String(dir) + QStringLiteral("/LCK..") + name;
                break;
            }
        }
        QVERIFY(!lockPath.isEmpty());
        QLockFile lock(lockPath);
        QVERIFY(lock.tryLock());
        CSerialPort port;
        QVERIFY(!port.Open(sim.Port()));
        QCOMPARE(port.OpenStatus().state, PortState::Busy);
        QVERIFY(port.OpenStatus().locked);
        QVERIFY(!PortStatusText::Hint(port.OpenStatus()).contains(QStringLiteral("dialout")));
        lock.unlock();
        QVERIFY(port.Open(sim.Port()));
    }

    // A port with mode 0600 owned by root, tried by an unprivileged user.
    void noPermissionForUnprivilegedUser()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run dravo-cli as nobody");
        QTemporaryDir dir;
        CSimProcess sim;
        QVERIFY(sim.Start({}));
        QVERIFY(::chmod(QFile::encodeName(sim.Port()).constData(), 0600) == 0);

        QString why;
        const CliRun r = RunCliAsNobody({QStringLiteral("--ports"), sim.Port(),
                                         QStringLiteral("--json"), QStringLiteral("search")},
                                        why);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QCOMPARE(r.status, 1);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        const QJsonObject p = o.value(QStringLiteral("ports")).toArray().at(0).toObject();
        QCOMPARE(p.value(QStringLiteral("state")).toString(), QStringLiteral("no-permission"));
        QVERIFY(p.value(QStringLiteral("hint")).toString().contains(QStringLiteral("dialout")));
        QVERIFY(o.value(QStringLiteral("reason")).toString().contains(QStringLiteral("dialout")));

        // The port list says the same without opening anything.
        const CliRun list =
            RunCliAsNobody({QStringLiteral("--ports"), sim.Port(), QStringLiteral("ports")}, why);
        QCOMPARE(list.status, 0);
        const QString text = QString::fromUtf8(list.out);
        QVERIFY2(text.contains(QStringLiteral("нет прав")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("sudo usermod -aG dialout $USER")), qPrintable(text));

        // Opening it for a read says why in the message.
        const CliRun read =
            RunCliAsNobody({QStringLiteral("versions"), QStringLiteral("--port"), sim.Port()}, why);
        QCOMPARE(read.status, 1);
        QVERIFY2(read.err.contains(QStringLiteral("dialout")), qPrintable(read.err));
    }
};

QTEST_GUILESS_MAIN(TestPortStatus)
#include "tst_portstatus.moc"
