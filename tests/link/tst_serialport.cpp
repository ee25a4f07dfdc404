// CSerialPort and the port list on real pseudo-terminals served by dravo-sim.

#include "support/SimProcess.h"

#include "link/FrameCodec.h"
#include "link/OutputDrain.h"
#include "link/PortList.h"
#include "link/SerialPort.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// A reply that is expected is waited for this long: a loaded machine may
// stall the simulator for a while.
constexpr int kReplyWaitMs = 1000;

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests, so link names made here must differ between tests and rows, and
    // "absent" must not be created: two tests rely on that path not existing.
    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

private slots:
    // Qt Test runs this slot first and skips the test functions if it fails, so Path() can count
    // on a real folder.
    void initTestCase() { QVERIFY(m_Dir.isValid()); }

    void newPortIsClosed()
    {
        CSerialPort port;
        QVERIFY(!port.IsOpen());
        QVERIFY(port.PortName().isEmpty());
        QCOMPARE(port.ReadTimeout(), 0);
        QCOMPARE(port.WriteTimeout(), 0);
    }

    void openNoneChangesNothing()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({}));
        CSerialPort port;
        QVERIFY(port.Open(QStringLiteral("None")));
        QVERIFY(!port.IsOpen());

        QVERIFY(port.Open(sim.Port()));
        const CResult none = port.Open(QStringLiteral("None"));
        QVERIFY(none);
        QVERIFY(!none.HasMessage());
        QVERIFY(port.IsOpen());
        QCOMPARE(port.PortName(), sim.Port());
    }

    // A port that was not opened reports failure through the return value alone. After a lost
    // converter SetTimeouts does give a message, see vanishingConverterFailsAtOnce.
    void closedPortCallsFailQuietly()
    {
        CSerialPort port;
        const CResult timed = port.SetTimeouts(300);
        QVERIFY(!timed);
        QVERIFY(!timed.HasMessage());
        QVERIFY(!port.Write(FrameCodec::BuildVersionsRequest()));
        QByteArray out;
        QVERIFY(!port.ReadExact(4, out));
    }

    void openSetsLineAndName()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({}));
        CSerialPort port;
        // A pseudo-terminal has no modem lines: that must not fail the open.
        const CResult opened = port.Open(sim.Port());
        QVERIFY(opened);
        QVERIFY(!opened.HasMessage());
        QVERIFY(port.IsOpen());
        QCOMPARE(port.PortName(), sim.Port());
        QVERIFY(port.Close());
        QVERIFY(!port.IsOpen());
        QVERIFY(port.PortName().isEmpty());
    }

    void openMissingPortFails()
    {
        CSerialPort port;
        const QString name = Path(QStringLiteral("absent"));
        const CResult opened = port.Open(name);
        QVERIFY(!opened);
        QVERIFY(!port.IsOpen());
        // The second word begins with a Latin o.
        QCOMPARE(opened.Message(), QStringLiteral("Ошибка ") + QLatin1Char('o') +
                                       QStringLiteral("ткрытия порта <") + name + QLatin1Char('>'));
    }

    void openSecondClosesFirst()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({}));
        CSerialPort port;
        QVERIFY(port.Open(sim.Port()));
        QVERIFY(!port.Open(Path(QStringLiteral("absent"))));
        QVERIFY(!port.IsOpen());
        QVERIFY(port.PortName().isEmpty());
        // The first is free again.
        CSerialPort other;
        QVERIFY(other.Open(sim.Port()));
    }

    void exclusiveOpen_data()
    {
        QTest::addColumn<bool>("viaLink");
        QTest::newRow("same path") << false;
        QTest::newRow("symbolic link") << true;
    }
    // The simulator makes the link in both rows; only the name given to the second open differs.
    // The refusal must follow the device, not the spelling of its path, and must end once the
    // first holder closes.
    void exclusiveOpen()
    {
        QFETCH(bool, viaLink);
        // The row's flag gives excl0 or excl1, so the two rows do not compete for one name in the
        // shared folder.
        const QString link = Path(QStringLiteral("excl%1").arg(int(viaLink)));
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--link"), link}));
        CSerialPort first;
        QVERIFY(first.Open(sim.Port()));
        CSerialPort second;
        const QString name = viaLink ? link : sim.Port();
        const CResult refused = second.Open(name);
        QVERIFY(!refused);
        // The second word begins with the Latin o here too; typed in Cyrillic it would look the
        // same and fail the comparison.
        QCOMPARE(refused.Message(), QStringLiteral("Ошибка oткрытия порта <%1>").arg(name));
        QVERIFY(!second.IsOpen());
        first.Close();
        QVERIFY(second.Open(name));
    }

    // The write time-out follows from the length of the first line written after SetTimeouts and
    // then stays. A first line of 37 characters gives 113, and the 53-character line after it
    // leaves that alone; as a first line it gives 131.
    void writeTimeoutFixedByFirstWrite()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--silent")}));
        CSerialPort port;
        QVERIFY(port.Open(sim.Port()));
        QVERIFY(port.SetTimeouts(300));
        QCOMPARE(port.ReadTimeout(), 300);
        // Zero means that no write has fixed the value yet.
        QCOMPARE(port.WriteTimeout(), 0);
        const QByteArray shortLine = FrameCodec::BuildVersionsRequest();
        QCOMPARE(shortLine.size(), 37);
        QVERIFY(port.Write(shortLine));
        QCOMPARE(port.WriteTimeout(), 113);
        quint8 data[8] = {};
        const QByteArray longLine = FrameCodec::BuildWriteRequest(0, data, 0);
        QCOMPARE(longLine.size(), 53);
        QVERIFY(port.Write(longLine));
        QCOMPARE(port.WriteTimeout(), 113);

        // Setting the time-outs again puts the write time-out back to zero, so the next write
        // counts as a first one.
        QVERIFY(port.SetTimeouts(500));
        QCOMPARE(port.WriteTimeout(), 0);
        QVERIFY(port.Write(longLine));
        QCOMPARE(port.WriteTimeout(), 131);
    }

    void readExactCounts()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({}));
        CSerialPort port;
        QVERIFY(port.Open(sim.Port()));
        QVERIFY(port.SetTimeouts(kReplyWaitMs));
        QByteArray out;
        QVERIFY(port.Write(FrameCodec::BuildVersionsRequest()));
        QVERIFY(port.ReadExact(4, out));
        // Two big-endian 16-bit numbers: 0x0102 is 258 and 0x0005 is 5, the pair that
        // lateBytesAreDiscarded passes to Seed.
        QCOMPARE(out, QByteArray::fromHex("01020005"));
        // A reply shorter than asked for is a failure with what did arrive.
        QVERIFY(port.Write(FrameCodec::BuildVersionsRequest()));
        // Only four bytes come, so the fifth is waited for until the time-out. The buffer still
        // holds four afterwards: appending to the earlier contents would give eight.
        QVERIFY(!port.ReadExact(5, out));
        QCOMPARE(out, QByteArray::fromHex("01020005"));
    }

    void silentConverterTimesOut()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--silent")}));
        CSerialPort port;
        QVERIFY(port.Open(sim.Port()));
        QVERIFY(port.SetTimeouts(300));
        QVERIFY(port.Write(FrameCodec::BuildVersionsRequest()));
        QByteArray out;
        QVERIFY(!port.ReadExact(4, out));
        QVERIFY(out.isEmpty());
        // A time-out is not a lost port: it stays open, and a later request can use it.
        QVERIFY(port.IsOpen());
    }

    void lateBytesAreDiscarded()
    {
        CSimProcess sim;
        // The reply comes a second after the read has given up, and is in
        // the driver a second before the next request: a stall of either
        // side shorter than that changes nothing.
        constexpr int kReadMs = 300;
        constexpr int kLateMs = kReadMs + 1000;
        QVERIFY(sim.Start({QStringLiteral("--turnaround"), QString::number(kLateMs)}));
        CSerialPort port;
        QVERIFY(port.Open(sim.Port()));
        QVERIFY(port.SetTimeouts(kReadMs));
        QVERIFY(port.Write(FrameCodec::BuildVersionsRequest()));
        QByteArray out;
        // This gives up about 300 ms after the request, while the reply is due at 1300 ms. The
        // sleep below lasts 1300 - 300 + 1000 = 2000 ms, so it ends about a second after the reply
        // has come.
        QVERIFY(!port.ReadExact(4, out));
        // Let the late versions reply arrive and lie in the driver.
        QThread::msleep(kLateMs - kReadMs + 1000);
        // This reply is as late as the first.
        QVERIFY(port.SetTimeouts(kLateMs + kReplyWaitMs));
        const quint32 seed = FrameCodec::Seed(258, 5);
        QVERIFY(port.Write(FrameCodec::BuildReadRequest(0, seed)));
        // Had the four old bytes stayed in the driver, they would stand at the head of this line
        // and the frame check below would fail.
        QVERIFY(port.ReadExact(Protocol::kReplyLineSize, out));
        quint8 frame[Protocol::kReplyFrameSize];
        FrameCodec::DecodeFrame(out.constData(), 52, frame);
        QVERIFY(FrameCodec::CheckFrame(frame, Protocol::kReplyFrameSize, seed));
    }

    // The converter vanishes while a reply is awaited: the read ends at once
    // with failure (the time-out here is far longer than the test may take),
    // and the port refuses further work.
    // An adapter that stopped taking data never drains: the wait for it
    // ends with the write time-out instead of never.
    void drainWaitIsBounded_data()
    {
        QTest::addColumn<int>("drainsAfter"); // polls until empty; -1: never; -2: cannot say
        QTest::addColumn<bool>("drained");
        QTest::newRow("empties") << 3 << true;
        QTest::newRow("never empties") << -1 << false;
        QTest::newRow("driver cannot say") << -2 << false;
    }
    void drainWaitIsBounded()
    {
        QFETCH(int, drainsAfter);
        QFETCH(bool, drained);
        int polls = 0;
        // Stands in for the driver's count of unsent bytes: 17 is still waiting, 0 is empty, -1 is
        // no answer.
        const auto queued = [&] {
            ++polls;
            if (drainsAfter == -2)
                return -1;
            // The condition takes in both comparisons. With drainsAfter 3, polls 1 to 3 return 17
            // and the fourth returns 0.
            return drainsAfter >= 0 && polls > drainsAfter ? 0 : 17;
        };
        QCOMPARE(WaitForOutputDrained(queued, QDeadlineTimer(100)), drained);
    }

    void vanishingConverterFailsAtOnce()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--turnaround"), QStringLiteral("600000")}));
        const QString name = sim.Port();
        // Progress of the worker: 0 setting up, -1 set-up failed, 1 about to read, 2 ended with
        // the port closed, 3 ended with it still open. Atomic because the main thread polls it
        // while the worker runs.
        std::atomic<int> stage{0};
        // These start as true so that the checks for failure below cannot pass on values the
        // worker did not set.
        bool readOk = true, writeOk = true, timeoutsOk = true;
        QString lastError;
        // The read blocks, so it needs a thread of its own while this one kills the simulator. The
        // reply is due after 600 s and the read time-out is 120 s, so neither should come before
        // the kill.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            CSerialPort port;
            if (!port.Open(name) || !port.SetTimeouts(120000) ||
                !port.Write(FrameCodec::BuildVersionsRequest())) {
                stage = -1;
                return;
            }
            stage = 1;
            QByteArray out;
            readOk = port.ReadExact(4, out);
            writeOk = port.Write(FrameCodec::BuildVersionsRequest());
            const CResult timed = port.SetTimeouts(300);
            timeoutsOk = timed.Ok();
            lastError = timed.Message();
            stage = port.IsOpen() ? 3 : 2;
        }));
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(stage != 0, 10000);
        QCOMPARE(stage.load(), 1);
        sim.Kill();
        // The plain flags and the message are read only after the worker has ended; wait() makes
        // its writes visible here.
        QVERIFY(worker->wait());
        QVERIFY(!readOk);
        QVERIFY(!writeOk);
        QVERIFY(!timeoutsOk);
        QCOMPARE(lastError, QStringLiteral("Ошибка установки тайм-аутов <%1>").arg(name));
        QCOMPARE(stage.load(), 2); // closed
    }

    // The order of the patterns comes first, then the names within each pattern: x0 precedes a1
    // because x* is given first, and a1, a10, b2 are in text order. A pattern without a match adds
    // nothing.
    void portListFollowsPatternOrder()
    {
        QTemporaryDir dir;
        for (const char* n : {"b2", "a1", "c3", "x1", "x0", "a10"}) {
            QFile f(dir.filePath(QLatin1String(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QStringList list = GetPortList(
            {dir.filePath(QStringLiteral("x*")), dir.filePath(QStringLiteral("none*")),
             dir.filePath(QStringLiteral("[ab]*")), dir.filePath(QStringLiteral("c3"))});
        QStringList expected;
        for (const char* n : {"x0", "x1", "a1", "a10", "b2", "c3"})
            expected << dir.filePath(QLatin1String(n));
        QCOMPARE(list, expected);
        QVERIFY(GetPortList({dir.filePath(QStringLiteral("none*"))}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
