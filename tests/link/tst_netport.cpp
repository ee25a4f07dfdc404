// Ports behind a serial device server: the real ser2net on 127.0.0.1 in front
// of dravo-sim's pseudo-terminal, once with telnet(rfc2217) and once raw; the
// device operations, the search, the write road and the trace over it.
// How a server that cannot be reached or goes away ends: tst_netportstates.

#include "NetFixtures.h"

#include "link/DeviceOps.h"
#include "link/DeviceSearch.h"
#include "link/FrameCodec.h"
#include "link/LineSettings.h"
#include "link/NetPort.h"
#include "link/Port.h"
#include "link/SafeWrite.h"
#include "link/Trace.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class TestNetPort : public QObject
{
    Q_OBJECT

private slots:
    void init() { LineSettings::Set({}); }

    void modes_data()
    {
        QTest::addColumn<NetMode>("mode");
        QTest::newRow("rfc2217") << NetMode::Rfc2217;
        QTest::newRow("socket") << NetMode::Raw;
    }

    // Versions, the image, a write read back: the operations as on a local port.
    void operations_data() { modes_data(); }
    void operations()
    {
        QFETCH(NetMode, mode);
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(ServeSim(sim, server, mode,
                         {QStringLiteral("--device-version"), QStringLiteral("301")}));
        QVERIFY(server.Url().startsWith(NetModeName(mode) + QStringLiteral("://")));

        CNetPort port;
        QVERIFY(!port.IsOpen());
        const CResult opened = port.Open(server.Url());
        QVERIFY2(opened, qPrintable(opened.Message() + PortStatusText::Short(port.OpenStatus())));
        QVERIFY(port.IsOpen());
        QCOMPARE(port.PortName(), server.Url());
        QCOMPARE(port.OpenStatus().state, PortState::Free);
        QVERIFY(port.SetTimeouts(kNetReadMs));

        quint16 dv = 0, lv = 0;
        QVERIFY(ReadVersions(port, dv, lv));
        QCOMPARE(int(dv), 301);
        QCOMPARE(int(lv), 5);

        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        CParamDravo device, work;
        int sensor = -1;
        QVERIFY(ReadImage(port, dv, lv, device, work, sensor, sensors));
        QCOMPARE(sensor, 7);

        // A change, written and read back byte for byte.
        work.SetRangeHigh(600.0f);
        QVERIFY(WriteImage(port, dv, lv, work, nullptr));
        CParamDravo back, again;
        QVERIFY(ReadImage(port, dv, lv, back, again, sensor, sensors));
        QCOMPARE(back.m_Data, work.m_Data);

        QVERIFY(port.Close());
        QVERIFY(!port.IsOpen());
        QVERIFY(port.PortName().isEmpty());
    }

    // The port of every program: either kind under one object, one after the other.
    void onePortObjectForBoth()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim, local;
        CSer2NetProcess server;
        QVERIFY(ServeSim(sim, server, NetMode::Rfc2217));
        QVERIFY(local.Start({QStringLiteral("--device-version"), QStringLiteral("302")}));
        CPort port;
        quint16 dv = 0, lv = 0;
        for (const QString& name : {server.Url(), local.Port(), server.Url()}) {
            QVERIFY2(port.Open(name), qPrintable(name));
            QVERIFY(port.SetTimeouts(kNetReadMs));
            QVERIFY(ReadVersions(port, dv, lv));
            QCOMPARE(int(dv), name == local.Port() ? 302 : 258);
            QCOMPARE(port.PortName(), name);
        }
    }

    // The trace names the network port and shows the bytes as they went.
    void traceShowsExchange()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(ServeSim(sim, server, NetMode::Rfc2217));
        Trace::KeepRecent(20);
        CPort port;
        QVERIFY(port.Open(server.Url()));
        QVERIFY(port.SetTimeouts(kNetReadMs));
        quint16 dv = 0, lv = 0;
        QVERIFY(ReadVersions(port, dv, lv));
        const QStringList lines = Trace::Recent();
        Trace::KeepRecent(0);
        const QString all = lines.join(QLatin1Char('\n'));
        QVERIFY2(
            all.contains(server.Url() + QStringLiteral("  --  ")) &&
                all.contains(
                    QStringLiteral("открыт: RFC 2217, 9600 8N2, 127.0.0.1:%1").arg(server.Port())),
            qPrintable(all));
        QVERIFY2(all.contains(server.Url() + QStringLiteral("  ->  ") +
                              Trace::Printable(FrameCodec::BuildVersionsRequest())),
                 qPrintable(all));
        QVERIFY2(
            all.contains(server.Url() + QStringLiteral("  <-  \\x01\\x02\\x00\\x05  версии 258/5")),
            qPrintable(all));
    }

    // Several network ports at once, each on its own thread, as the search
    // and provisioning use them.
    void manyPortsAtOnce()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        constexpr int kPorts = 4;
        std::vector<std::unique_ptr<CSimProcess>> sims;
        QStringList devices;
        for (int i = 0; i < kPorts; ++i) {
            sims.push_back(std::make_unique<CSimProcess>());
            QVERIFY(sims.back()->Start({QStringLiteral("--serial"), QString::number(40 + i)}));
            devices << sims.back()->Port();
        }
        CSer2NetProcess server;
        QString error;
        QVERIFY2(server.Start(devices, NetMode::Rfc2217, &error), qPrintable(error));
        std::atomic<int> good{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (const QString& url : server.Urls()) {
            threads.emplace_back(QThread::create([&good, url] {
                for (int round = 0; round < 2; ++round) {
                    CPort port;
                    quint16 dv = 0, lv = 0;
                    CParamDravo device, work;
                    int sensor = -1;
                    if (port.Open(url) && port.SetTimeouts(kNetReadMs) &&
                        ReadVersions(port, dv, lv) &&
                        ReadImage(port, dv, lv, device, work, sensor, {}))
                        ++good;
                }
            }));
            threads.back()->start();
        }
        for (auto& t : threads)
            QVERIFY(t->wait());
        QCOMPARE(good.load(), 2 * kPorts);
    }

    // The search takes network ports beside local ones and says how each ended.
    void searchMixesKinds()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim, local;
        CSer2NetProcess server;
        QVERIFY(ServeSim(sim, server, NetMode::Rfc2217,
                         {QStringLiteral("--device-version"), QStringLiteral("310")}));
        QVERIFY(local.Start({QStringLiteral("--device-version"), QStringLiteral("311")}));
        const QString refused =
            QStringLiteral("socket://127.0.0.1:%1").arg(CSer2NetProcess::FreePort());
        CPort port;
        const SearchResult r = SearchDevice({local.Port(), server.Url(), refused}, port, nullptr);
        QCOMPARE(r.ports.size(), 3);
        QCOMPARE(r.ports[0].status.state, PortState::Answered);
        QCOMPARE(int(r.ports[0].deviceVersion), 311);
        QCOMPARE(r.ports[1].status.state, PortState::Answered);
        QVERIFY(r.ports[1].status.network);
        QCOMPARE(int(r.ports[1].deviceVersion), 310);
        QCOMPARE(r.ports[2].status.state, PortState::Refused);
        QCOMPARE(r.chosen, server.Url());
        QCOMPARE(int(r.deviceVersion), 310);
        QCOMPARE(r.OpenedPorts(), (QStringList{local.Port(), server.Url()}));
        // Left open on the last port that could be opened, as ever.
        QVERIFY(port.IsOpen());
        QCOMPARE(port.PortName(), server.Url());
    }

    // The write road finds the converter on a network port as on a local one.
    void safeWriteOverNetwork()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(ServeSim(sim, server, NetMode::Raw));
        CPort port;
        QVERIFY(port.Open(server.Url()));
        QVERIFY(port.SetTimeouts(kNetReadMs));
        SafeWrite::Request request;
        QVERIFY(ReadVersions(port, request.read.deviceVersion, request.read.loaderVersion));
        CParamDravo work;
        int sensor = -1;
        FillDefaultSensors(request.sensors);
        QVERIFY(ReadImage(port, request.read.deviceVersion, request.read.loaderVersion,
                          request.read.device, work, sensor, request.sensors));
        request.read.port = server.Url();
        work.SetLpfTimeConst(2.0f);
        request.work = work;
        // The port closed meanwhile: the road opens it again by its name.
        port.Close();
        const SafeWrite::Result r = SafeWrite::Write(port, request, nullptr);
        QCOMPARE(int(r.outcome), int(SafeWrite::Outcome::Proved));
        QCOMPARE(r.found.port, server.Url());
    }

    // --net-latency is added to the read time-out: a converter slower than the
    // time-out alone is heard with it.
    void latencyLengthensReads()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(ServeSim(sim, server, NetMode::Rfc2217,
                         {QStringLiteral("--turnaround"), QStringLiteral("700")}));
        quint16 dv = 0, lv = 0;
        {
            CNetPort port;
            QVERIFY(port.Open(server.Url()));
            QVERIFY(port.SetTimeouts(200));
            QVERIFY(!ReadVersions(port, dv, lv));
        }
        LineSettings line;
        line.netLatencyMs = 3000;
        LineSettings::Set(line);
        QCOMPARE(LineSettings::Current().netLatencyMs, 3000);
        CNetPort port;
        QVERIFY(port.Open(server.Url()));
        QVERIFY(port.SetTimeouts(200));
        QVERIFY(ReadVersions(port, dv, lv));
        line.netLatencyMs = -5;
        LineSettings::Set(line);
        QCOMPARE(LineSettings::Current().netLatencyMs, 0);
    }
};

QTEST_GUILESS_MAIN(TestNetPort)
#include "tst_netport.moc"
