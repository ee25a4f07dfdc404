// ReadVersions, ReadImage and WriteImage against the simulator's protocol
// core in memory, with its faults: the retry and failure logic, exchange by
// exchange, without a pseudo-terminal or a time-out (tst_deviceports runs
// them over a real port).

#include "LinkFixtures.h"
#include "MemoryLine.h"
#include "support/Recorders.h"

#include "link/DeviceOps.h"
#include "link/FrameCodec.h"
#include "link/ReplyEcho.h"

#include <QTest>

Q_DECLARE_METATYPE(CSimConfig)

namespace {

QStringList BlockSteps(int last)
{
    QStringList steps;
    for (int pos = 0; pos <= last; ++pos)
        steps << QString::number(pos);
    return steps;
}

// The simulated converter of dravo-sim's defaults, changed by `set`.
template <class F> CSimConfig Sim(F set)
{
    CSimConfig config;
    set(config);
    return config;
}

// A converter whose own versions are `device`/`loader`; a rejection carries them.
CSimConfig Versions(quint16 device, quint16 loader)
{
    return Sim([=](CSimConfig& c) {
        c.DeviceVersion = c.RejectDeviceVersion = device;
        c.LoaderVersion = c.RejectLoaderVersion = loader;
    });
}

// Requests lost on the line, counted from 1.
CSimConfig Lost(const QList<qint64>& requests)
{
    return Sim([&](CSimConfig& c) { c.DropRequests = requests; });
}

CSimConfig Silent()
{
    return Sim([](CSimConfig& c) { c.Silent = true; });
}

CSimConfig MutedReads()
{
    return Sim([](CSimConfig& c) { c.MuteReads = true; });
}

// Every `n`th block read's reply damaged.
CSimConfig Corrupted(int n)
{
    return Sim([=](CSimConfig& c) { c.CorruptEvery = n; });
}

// `n` letters after every reply.
CSimConfig Garbage(int n)
{
    return Sim([=](CSimConfig& c) { c.GarbageAfter = n; });
}

// Hands one read request's turn to the reply of another block, as a reply
// that came late to its own request would: the converter answers the
// request at `at` (counted from 1) for block `block` + `shift` instead.
class CMisplacedReply final : public IDeviceChannel
{
public:
    CMisplacedReply(CSimDevice& sim, int at, int shift) : m_Sim(sim), m_At(at), m_Shift(shift) {}
    bool IsOpen() const override { return true; }
    bool Write(const QByteArray& bytes) override
    {
        QByteArray request = bytes;
        const std::optional<FrameCodec::Request> r = FrameCodec::DecodeRequest(bytes);
        if (++m_Writes == m_At && r && r->kind == FrameCodec::Request::Kind::ReadBlock)
            request = FrameCodec::BuildReadRequest(r->Address() + quint32(m_Shift * 8),
                                                   CSimConfig{}.Seed());
        m_Pending.clear();
        for (char c : request)
            if (const std::optional<QByteArray> reply = m_Sim.Receive(c))
                m_Pending += *reply;
        return true;
    }
    bool ReadExact(int count, QByteArray& out) override
    {
        out = m_Pending.left(count);
        m_Pending.remove(0, out.size());
        return out.size() == count;
    }

private:
    CSimDevice& m_Sim;
    int m_At;
    int m_Shift;
    int m_Writes = 0;
    QByteArray m_Pending;
};

} // namespace

class TestDeviceOps : public QObject
{
    Q_OBJECT

private:
    SensorCatalog m_Sensors;
    CParamDravo m_Image; // what the simulated converter holds

private slots:
    // The sum does not cover the address: a reply to block k-1 or k+1 in
    // block k's turn must not be stored at k. A converter that echoes its
    // requests shows whose reply it is; one that does not is taken at its
    // word, as before.
    void replyBelongsToItsRequest_data()
    {
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<int>("requests");
        // Request 1 asks for the versions, request k + 2 for block k.
        QTest::newRow("block 11's reply for block 10") << 1 << true << 66;
        QTest::newRow("block 9's reply for block 10") << -1 << true << 66;
        QTest::newRow("no echo, nothing misplaced") << 0 << false << 65;
    }
    void replyBelongsToItsRequest()
    {
        QFETCH(int, shift);
        QFETCH(bool, echo);
        QFETCH(int, requests);
        CSimConfig config;
        config.NoEcho = !echo;
        CSimDevice sim(config, m_Image);
        CMisplacedReply misplaced(sim, 12, shift);
        CCountingChannel line(misplaced);
        quint16 dv = 0, lv = 0;
        QVERIFY(ReadVersions(line, dv, lv));
        CParamDravo device, work;
        int sensor = -1;
        CReplyEcho learnt;
        QVERIFY(ReadImage(line, dv, lv, device, work, sensor, m_Sensors, nullptr, &learnt));
        QVERIFY(device == m_Image);
        QCOMPARE(line.writes, requests);
        QCOMPARE(learnt.Required(), echo);
    }

    void initTestCase()
    {
        FillDefaultSensors(m_Sensors);
        m_Image = PatternImage(m_Sensors, 5);
    }

    void readVersions_data()
    {
        QTest::addColumn<CSimConfig>("config");
        QTest::addColumn<bool>("withProgress");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("loader");
        QTest::newRow("defaults, progress") << CSimConfig{} << true << true << 258 << 5;
        QTest::newRow("set, no progress") << Versions(65535, 256) << false << true << 65535 << 256;
        QTest::newRow("silent, progress") << Silent() << true << false << 11 << 22;
        QTest::newRow("silent, no progress") << Silent() << false << false << 11 << 22;
        // Block reads muted: the versions still answer.
        QTest::newRow("mute reads") << MutedReads() << false << true << 258 << 5;
        QTest::newRow("lost") << Lost({1}) << false << false << 11 << 22;
    }
    void readVersions()
    {
        QFETCH(CSimConfig, config);
        QFETCH(bool, withProgress);
        QFETCH(bool, ok);
        QFETCH(int, device);
        QFETCH(int, loader);
        CSimDevice sim(config, m_Image);
        CMemoryLine line(&sim);
        CCountingChannel channel(line);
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
        QTest::addColumn<CSimConfig>("config");
        QTest::addColumn<int>("failBlock"); // -1: the read completes
        QTest::addColumn<int>("writes");
        QTest::newRow("clean") << CSimConfig{} << -1 << 64;
        QTest::newRow("every third reply damaged, each retried") << Corrupted(3) << -1 << 64 + 31;
        QTest::newRow("one request lost") << Lost({17}) << -1 << 65;
        QTest::newRow("first and last requests lost") << Lost({1, 65}) << -1 << 66;
        QTest::newRow("surplus letters after every reply") << Garbage(20) << -1 << 64;
        QTest::newRow("two lost on block 2") << Lost({3, 4}) << 2 << 4;
        QTest::newRow("two lost on the last block") << Lost({64, 65}) << 63 << 65;
        QTest::newRow("two damaged on block 0") << Corrupted(1) << 0 << 2;
        QTest::newRow("silent") << Silent() << 0 << 2;
        QTest::newRow("reads muted") << MutedReads() << 0 << 2;
        QTest::newRow("other versions") << Versions(259, 5) << 0 << 2;
    }
    void readImage()
    {
        QFETCH(CSimConfig, config);
        QFETCH(int, failBlock);
        QFETCH(int, writes);
        CSimDevice sim(config, m_Image);
        CMemoryLine line(&sim);
        CCountingChannel channel(line);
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
        CSimDevice sim(CSimConfig{}, unknown);
        CMemoryLine line(&sim);
        CParamDravo device, work;
        int sensorIndex = 3;
        QVERIFY(::ReadImage(line, 258, 5, device, work, sensorIndex, m_Sensors, nullptr));
        QCOMPARE(sensorIndex, -1);
        QVERIFY(work == unknown);
    }

    void writeImage_data()
    {
        QTest::addColumn<CSimConfig>("config");
        QTest::addColumn<int>("damageRequest"); // first reply byte changed, the rest silent
        QTest::addColumn<int>("failBlock");     // -1: the write completes
        QTest::addColumn<int>("writes");
        // A block whose acknowledgement was damaged on the way is stored all
        // the same: the converter has seen nothing wrong.
        QTest::addColumn<int>("stored");
        QTest::newRow("clean") << CSimConfig{} << 0 << -1 << 64 << 64;
        QTest::newRow("first request lost") << Lost({1}) << 0 << -1 << 65 << 64;
        QTest::newRow("last request lost") << Lost({64}) << 0 << -1 << 65 << 64;
        QTest::newRow("not U, then silence") << CSimConfig{} << 30 << -1 << 65 << 64;
        QTest::newRow("surplus letters after every reply") << Garbage(5) << 0 << -1 << 64 << 64;
        // The second failure ends it, on a block that never failed before.
        QTest::newRow("lost 10 and 40") << Lost({10, 40}) << 0 << 38 << 40 << 38;
        QTest::newRow("lost 1 and 2") << Lost({1, 2}) << 0 << 0 << 2 << 0;
        QTest::newRow("lost 5, not U then silence on 20") << Lost({5}) << 20 << 18 << 20 << 19;
        QTest::newRow("silent") << Silent() << 0 << 0 << 2 << 0;
    }
    void writeImage()
    {
        QFETCH(CSimConfig, config);
        QFETCH(int, damageRequest);
        QFETCH(int, failBlock);
        QFETCH(int, writes);
        QFETCH(int, stored);
        CSimDevice sim(config, m_Image);
        CMemoryLine line(&sim);
        CCountingChannel channel(line);
        channel.damageRequest = damageRequest;
        CRecordingProgress progress;
        const CParamDravo work = PatternImage(m_Sensors, 9, 101);
        quint16 dev = 258, ldr = 5;
        const CResult written = ::WriteImage(channel, dev, ldr, work, &progress);
        const bool ok = written.Ok();
        QCOMPARE(ok, failBlock < 0);
        QCOMPARE(channel.writes, writes);
        // A line that fails has nothing to say: the caller words it.
        QVERIFY(!written.HasMessage());
        QCOMPARE(int(dev), 258);
        QCOMPARE(int(ldr), 5);
        const int last = ok ? 64 : failBlock;
        QCOMPARE(progress.calls,
                 QStringList{QStringLiteral("begin:Запись образа EEPROM прибора...:0:64")} +
                     BlockSteps(last) + QStringList{"end"});
        for (int b = 0; b < CParamDravo::BlockCount; ++b)
            QCOMPARE(Block(sim.Image(), b), Block(b < stored ? work : m_Image, b));
    }

    void writeRejectedBlock()
    {
        const CSimConfig config = Sim([](CSimConfig& c) {
            c.RejectDeviceVersion = 300;
            c.RejectLoaderVersion = 9;
            c.RejectBlocks = {5};
        });
        CSimDevice sim(config, m_Image);
        CMemoryLine line(&sim);
        CCountingChannel channel(line);
        CRecordingProgress progress;
        const CParamDravo work = PatternImage(m_Sensors, 9, 101);
        quint16 dev = 258, ldr = 5;
        const CResult written = ::WriteImage(channel, dev, ldr, work, &progress);
        QVERIFY(!written);
        // At once: no second attempt on the rejected block.
        QCOMPARE(channel.writes, 6);
        QCOMPARE(int(dev), 300);
        QCOMPARE(int(ldr), 9);
        QCOMPARE(written.Message(),
                 QStringLiteral(
                     "Ошибка записи параметров!\nВерсия прибора: 300. Версия загрузчика: 9."));
        QCOMPARE(written.Kind(), CReporter::Kind::Error);
        QCOMPARE(progress.calls.mid(progress.calls.size() - 2), QStringList({"5", "end"}));
        for (int b = 0; b < CParamDravo::BlockCount; ++b)
            QCOMPARE(Block(sim.Image(), b), Block(b < 5 ? work : m_Image, b));
    }

    // Sums sealed from stale versions are refused with the converter's own;
    // the next write seeds from them and goes through.
    void nextWriteSeedsFromRejection()
    {
        CSimDevice sim(Versions(300, 9), m_Image);
        CMemoryLine line(&sim);
        const CParamDravo work = PatternImage(m_Sensors, 2, 7);
        quint16 dev = 258, ldr = 5;
        const CResult refused = ::WriteImage(line, dev, ldr, work, nullptr);
        QVERIFY(!refused);
        QCOMPARE(int(dev), 300);
        QCOMPARE(int(ldr), 9);
        QVERIFY(refused.HasMessage());
        QVERIFY(sim.Image() == m_Image);
        const CResult written = ::WriteImage(line, dev, ldr, work, nullptr);
        QVERIFY(written);
        QVERIFY(!written.HasMessage());
        QVERIFY(sim.Image() == work);
    }
};

QTEST_GUILESS_MAIN(TestDeviceOps)
#include "tst_deviceops.moc"
