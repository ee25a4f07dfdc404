// ReadVersions, ReadImage and WriteImage against dravo-sim on a real
// pseudo-terminal, with the simulator's faults.

#include "LinkFixtures.h"
#include "support/Recorders.h"
#include "support/SimProcess.h"

#include "link/DeviceOps.h"
#include "link/SerialPort.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

constexpr int kTimeoutMs = 300;

QStringList Args(const QString& spaced)
{
    return spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList BlockSteps(int last)
{
    QStringList steps;
    for (int pos = 0; pos <= last; ++pos)
        steps << QString::number(pos);
    return steps;
}

} // namespace

class TestDeviceOps : public QObject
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
        QString error;
        QVERIFY2(WriteImageFile(m_ImagePath, m_Image, error), qPrintable(error));
    }

    void readVersions_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<bool>("withProgress");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("loader");
        QTest::newRow("defaults, progress") << QString() << true << true << 258 << 5;
        QTest::newRow("set, no progress")
            << QStringLiteral("--device-version 65535 --loader-version 256") << false << true
            << 65535 << 256;
        QTest::newRow("silent, progress")
            << QStringLiteral("--silent") << true << false << 11 << 22;
        QTest::newRow("silent, no progress")
            << QStringLiteral("--silent") << false << false << 11 << 22;
        // Block reads muted: the versions still answer.
        QTest::newRow("mute reads") << QStringLiteral("--mute-reads") << false << true << 258 << 5;
    }
    void readVersions()
    {
        QFETCH(QString, args);
        QFETCH(bool, withProgress);
        QFETCH(bool, ok);
        QFETCH(int, device);
        QFETCH(int, loader);
        CSimProcess sim;
        CSerialPort port;
        QVERIFY(Connect(sim, port, Args(args)));
        CCountingChannel channel(port);
        CRecordingProgress progress;
        quint16 dev = 11, ldr = 22;
        QCOMPARE(ReadVersions(channel, dev, ldr, withProgress ? &progress : nullptr), ok);
        QCOMPARE(int(dev), device);
        QCOMPARE(int(ldr), loader);
        QCOMPARE(channel.writes, 1); // one attempt only
        if (withProgress)
            QCOMPARE(
                progress.calls,
                QStringList({QStringLiteral("begin:Чтение версий прибора и загрузчика...:0:100"),
                             "0", "10", "40", "100", "end"}));
    }

    void readImage_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("failBlock"); // -1: the read completes
        QTest::addColumn<int>("writes");
        QTest::newRow("clean") << QString() << -1 << 64;
        QTest::newRow("every third reply damaged, each retried")
            << QStringLiteral("--corrupt-every 3") << -1 << 64 + 31;
        QTest::newRow("one request lost") << QStringLiteral("--drop-request 17") << -1 << 65;
        QTest::newRow("surplus letters after every reply")
            << QStringLiteral("--garbage-after 20") << -1 << 64;
        QTest::newRow("two lost on block 2")
            << QStringLiteral("--drop-request 3 --drop-request 4") << 2 << 4;
        QTest::newRow("two damaged on block 0") << QStringLiteral("--corrupt-every 1") << 0 << 2;
        QTest::newRow("silent") << QStringLiteral("--silent") << 0 << 2;
        QTest::newRow("reads muted") << QStringLiteral("--mute-reads") << 0 << 2;
        QTest::newRow("other versions") << QStringLiteral("--device-version 259") << 0 << 2;
    }
    void readImage()
    {
        QFETCH(QString, args);
        QFETCH(int, failBlock);
        QFETCH(int, writes);
        CSimProcess sim;
        CSerialPort port;
        QVERIFY(Connect(sim, port, Args(args)));
        CCountingChannel channel(port);
        CRecordingProgress progress;
        const CParamDravo oldDevice = FilledImage(0xA5);
        const CParamDravo oldWork = FilledImage(0x5A);
        CParamDravo device = oldDevice;
        CParamDravo work = oldWork;
        int sensorIndex = 99;
        const bool ok =
            ::ReadImage(channel, 258, 5, device, work, sensorIndex, m_Sensors, &progress);
        QCOMPARE(ok, failBlock < 0);
        QCOMPARE(channel.writes, writes);
        const QString begin = QStringLiteral("begin:Чтение образа EEPROM прибора...:0:64");
        if (ok) {
            QVERIFY(device == m_Image);
            QVERIFY(work == device);
            QCOMPARE(sensorIndex, 5);
            QCOMPARE(progress.calls, QStringList{begin} + BlockSteps(64) + QStringList{"end"});
            return;
        }
        // The blocks before the failing one are new, the rest as before; the
        // working image and the sensor index are untouched.
        for (int b = 0; b < CParamDravo::BlockCount; ++b)
            QCOMPARE(Block(device, b), Block(b < failBlock ? m_Image : oldDevice, b));
        QVERIFY(work == oldWork);
        QCOMPARE(sensorIndex, 99);
        QCOMPARE(progress.calls, QStringList{begin} + BlockSteps(failBlock) + QStringList{"end"});
    }

    void readImageOfUnknownSensor()
    {
        CParamDravo unknown = m_Image;
        unknown.SetSensorClass(0xEE);
        unknown.SetSensorType(0xEE);
        const QString path = m_Dir.filePath(QStringLiteral("unknown.bin"));
        QString error;
        QVERIFY(WriteImageFile(path, unknown, error));
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--image"), path}));
        CSerialPort port;
        QVERIFY(port.Open(sim.Port()) && port.SetTimeouts(kTimeoutMs));
        CParamDravo device, work;
        int sensorIndex = 3;
        QVERIFY(::ReadImage(port, 258, 5, device, work, sensorIndex, m_Sensors, nullptr));
        QCOMPARE(sensorIndex, -1);
        QVERIFY(work == unknown);
    }

    void writeImage_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("damageRequest"); // first reply byte changed, the rest silent
        QTest::addColumn<int>("failBlock");     // -1: the write completes
        QTest::addColumn<int>("writes");
        // A block whose acknowledgement was damaged on the way is stored all
        // the same: the converter has seen nothing wrong.
        QTest::addColumn<int>("stored");
        QTest::newRow("clean") << QString() << 0 << -1 << 64 << 64;
        QTest::newRow("first request lost")
            << QStringLiteral("--drop-request 1") << 0 << -1 << 65 << 64;
        QTest::newRow("last request lost")
            << QStringLiteral("--drop-request 64") << 0 << -1 << 65 << 64;
        QTest::newRow("not U, then silence") << QString() << 30 << -1 << 65 << 64;
        QTest::newRow("surplus letters after every reply")
            << QStringLiteral("--garbage-after 5") << 0 << -1 << 64 << 64;
        // The second failure ends it, on a block that never failed before.
        QTest::newRow("lost 10 and 40")
            << QStringLiteral("--drop-request 10 --drop-request 40") << 0 << 38 << 40 << 38;
        QTest::newRow("lost 1 and 2")
            << QStringLiteral("--drop-request 1 --drop-request 2") << 0 << 0 << 2 << 0;
        QTest::newRow("lost 5, not U then silence on 20")
            << QStringLiteral("--drop-request 5") << 20 << 18 << 20 << 19;
        QTest::newRow("silent") << QStringLiteral("--silent") << 0 << 0 << 2 << 0;
    }
    void writeImage()
    {
        QFETCH(QString, args);
        QFETCH(int, damageRequest);
        QFETCH(int, failBlock);
        QFETCH(int, writes);
        QFETCH(int, stored);
        CSimProcess sim;
        CSerialPort port;
        QVERIFY(Connect(sim, port, Args(args)));
        CCountingChannel channel(port);
        channel.damageRequest = damageRequest;
        CRecordingProgress progress;
        CRecordingReporter reporter;
        const CParamDravo work = PatternImage(m_Sensors, 9, 101);
        quint16 dev = 258, ldr = 5;
        const bool ok = ::WriteImage(channel, dev, ldr, work, &progress, reporter);
        QCOMPARE(ok, failBlock < 0);
        QCOMPARE(channel.writes, writes);
        QVERIFY(reporter.messages.isEmpty());
        QCOMPARE(int(dev), 258);
        QCOMPARE(int(ldr), 5);
        const int last = ok ? 64 : failBlock;
        QCOMPARE(progress.calls,
                 QStringList{QStringLiteral("begin:Запись образа EEPROM прибора...:0:64")} +
                     BlockSteps(last) + QStringList{"end"});
        sim.Stop();
        const CParamDravo saved = ReadBackImage(m_SavePath);
        for (int b = 0; b < CParamDravo::BlockCount; ++b)
            QCOMPARE(Block(saved, b), Block(b < stored ? work : m_Image, b));
    }

    void writeRejectedBlock()
    {
        CSimProcess sim;
        CSerialPort port;
        QVERIFY(
            Connect(sim, port, Args(QStringLiteral("--reject-block 5 --reject-versions 300,9"))));
        CCountingChannel channel(port);
        CRecordingProgress progress;
        CRecordingReporter reporter;
        const CParamDravo work = PatternImage(m_Sensors, 9, 101);
        quint16 dev = 258, ldr = 5;
        QVERIFY(!::WriteImage(channel, dev, ldr, work, &progress, reporter));
        // At once: no second attempt on the rejected block.
        QCOMPARE(channel.writes, 6);
        QCOMPARE(int(dev), 300);
        QCOMPARE(int(ldr), 9);
        QCOMPARE(reporter.messages.size(), 1);
        QCOMPARE(reporter.messages[0].caption, QString());
        QCOMPARE(reporter.messages[0].text,
                 QStringLiteral(
                     "Ошибка записи параметров!\nВерсия прибора: 300. Версия загрузчика: 9."));
        QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Error);
        QCOMPARE(progress.calls.mid(progress.calls.size() - 2), QStringList({"5", "end"}));
    }

    // Sums sealed from stale versions are refused with the converter's own;
    // the next write seeds from them and goes through.
    void nextWriteSeedsFromRejection()
    {
        CSimProcess sim;
        CSerialPort port;
        QVERIFY(
            Connect(sim, port, Args(QStringLiteral("--device-version 300 --loader-version 9"))));
        CRecordingReporter reporter;
        const CParamDravo work = PatternImage(m_Sensors, 2, 7);
        quint16 dev = 258, ldr = 5;
        QVERIFY(!::WriteImage(port, dev, ldr, work, nullptr, reporter));
        QCOMPARE(int(dev), 300);
        QCOMPARE(int(ldr), 9);
        QCOMPARE(reporter.messages.size(), 1);
        QVERIFY(::WriteImage(port, dev, ldr, work, nullptr, reporter));
        QCOMPARE(reporter.messages.size(), 1);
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

QTEST_GUILESS_MAIN(TestDeviceOps)
#include "tst_deviceops.moc"
