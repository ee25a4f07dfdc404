// The device operations over a real pseudo-terminal served by dravo-sim:
// what only a real port shows (a time-out waited out, surplus letters left in
// the driver, a converter vanishing mid-read). Their logic, exchange by
// exchange, is in tst_deviceops.

#include "LinkFixtures.h"
#include "support/SimProcess.h"

#include "link/DeviceOps.h"
#include "link/SerialPort.h"
#include "link/Trace.h"
#include "model/ProgressSink.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Long enough that a reply is never missed on a loaded machine; waited out
// only where a request is lost on purpose.
constexpr int kTimeoutMs = 2000;

} // namespace

class TestDevicePorts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    SensorCatalog m_Sensors;
    CParamDravo m_Image; // what the simulated converter holds
    QString m_ImagePath;
    QString m_SavePath;

    // A simulator holding m_Image (saving to m_SavePath) and the port open on it.
    bool Connect(CSimProcess& sim, CSerialPort& port, const QStringList& args)
    {
        QFile::remove(m_SavePath);
        if (!sim.Start(QStringList{QStringLiteral("--image"), m_ImagePath, QStringLiteral("--save"),
                                   m_SavePath} +
                       args))
            return false;
        return port.Open(sim.Port()) && port.SetTimeouts(kTimeoutMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        FillDefaultSensors(m_Sensors);
        m_Image = PatternImage(m_Sensors, 5);
        m_ImagePath = m_Dir.filePath(QStringLiteral("device.bin"));
        m_SavePath = m_Dir.filePath(QStringLiteral("saved.bin"));
        const CResult written = WriteImageFile(m_ImagePath, m_Image);
        QVERIFY2(written, qPrintable(written.Message()));
    }

    void readVersions()
    {
        CSimProcess sim;
        CSerialPort port;
        QVERIFY(Connect(sim, port, {QStringLiteral("--device-version"), QStringLiteral("65535")}));
        quint16 dev = 11, ldr = 22;
        QVERIFY(ReadVersions(port, dev, ldr));
        QCOMPARE(int(dev), 65535);
        QCOMPARE(int(ldr), 5);
    }

    // Block 10's reply comes just past the 500 ms time-out and answers the
    // retry; the retry's own reply comes after block 11 was asked for. It
    // echoes block 10's request, so it is not taken as block 11, and the
    // trace shows the reply that came too late.
    void lateReplyIsNotStoredAsTheNextBlock()
    {
        Trace::KeepRecent(500);
        CSimProcess sim;
        CSerialPort port;
        QVERIFY(Connect(sim, port, {QStringLiteral("--late-reply"), QStringLiteral("11")}));
        QVERIFY(port.SetTimeouts(500));
        CCountingChannel channel(port);
        CParamDravo device, work;
        int sensorIndex = -1;
        QVERIFY(::ReadImage(channel, 258, 5, device, work, sensorIndex, m_Sensors, nullptr));
        QVERIFY(device == m_Image);
        QCOMPARE(channel.writes, 66);
        QVERIFY(Trace::Recent().join(u'\n').contains(QStringLiteral("поздний ответ, отброшен")));
        Trace::KeepRecent(0);
    }

    void readImage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("writes");
        QTest::newRow("clean") << QStringList{} << 64;
        // The request's time-out is waited out once, and the retry answered.
        QTest::newRow("one request lost")
            << QStringList{QStringLiteral("--drop-request"), QStringLiteral("17")} << 65;
        // Left in the driver after each reply, dropped before the next request.
        QTest::newRow("surplus letters after every reply")
            << QStringList{QStringLiteral("--garbage-after"), QStringLiteral("20")} << 64;
    }
    void readImage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, writes);
        CSimProcess sim;
        CSerialPort port;
        QVERIFY(Connect(sim, port, args));
        CCountingChannel channel(port);
        CParamDravo device, work;
        int sensorIndex = 99;
        QVERIFY(::ReadImage(channel, 258, 5, device, work, sensorIndex, m_Sensors, nullptr));
        QCOMPARE(channel.writes, writes);
        QVERIFY(device == m_Image);
        QCOMPARE(sensorIndex, 5);
    }

    void writeImage()
    {
        CSimProcess sim;
        CSerialPort port;
        QVERIFY(Connect(sim, port, {QStringLiteral("--garbage-after"), QStringLiteral("5")}));
        CCountingChannel channel(port);
        const CParamDravo work = PatternImage(m_Sensors, 9, 101);
        quint16 dev = 258, ldr = 5;
        const CResult written = ::WriteImage(channel, dev, ldr, work, nullptr);
        QVERIFY(written);
        QCOMPARE(channel.writes, 64);
        QVERIFY(!written.HasMessage());
        sim.Stop();
        QVERIFY(ReadBackImage(m_SavePath) == work);
    }

    // The converter vanishes in the middle of an image read: the operation
    // fails, nothing is taken over, and nothing waits for a reply that cannot
    // come.
    void vanishingConverterEndsRead()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--image"), m_ImagePath}));
        const QString name = sim.Port();

        // Stops the reader after block 10 until the simulator is gone.
        class CPausingProgress final : public CProgressSink
        {
        public:
            QSemaphore reached, killed;
            int last = -1;
            void Begin(const QString&, int, int) override {}
            void SetPos(int pos) override
            {
                last = pos;
                if (pos == 10) {
                    reached.release();
                    killed.acquire();
                }
            }
            void End() override {}
        } progress;

        bool ok = true;
        int sensorIndex = 99;
        CParamDravo device = FilledImage(0xA5), work = FilledImage(0x5A);
        std::unique_ptr<QThread> reader(QThread::create([&] {
            CSerialPort port;
            if (!port.Open(name) || !port.SetTimeouts(120000)) {
                progress.reached.release();
                return;
            }
            ok = ::ReadImage(port, 258, 5, device, work, sensorIndex, m_Sensors, &progress);
        }));
        reader->start();
        progress.reached.acquire();
        QCOMPARE(progress.last, 10);
        sim.Kill();
        progress.killed.release();
        QVERIFY(reader->wait());
        QVERIFY(!ok);
        QCOMPARE(progress.last, 10);
        QCOMPARE(sensorIndex, 99);
        QVERIFY(work == FilledImage(0x5A));
        for (int b = 0; b < CParamDravo::BlockCount; ++b)
            QCOMPARE(Block(device, b), Block(b < 10 ? m_Image : FilledImage(0xA5), b));
    }
};

QTEST_GUILESS_MAIN(TestDevicePorts)
#include "tst_deviceports.moc"
