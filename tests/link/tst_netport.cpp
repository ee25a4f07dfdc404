// Ports behind a serial device server: the real ser2net on 127.0.0.1 in front
// of dravo-sim's pseudo-terminal, once with telnet(rfc2217) and once raw; the
// device operations over it, the states of a server that cannot be reached or
// will not set the line, and a server that goes away in the middle.

#include "support/Ser2NetProcess.h"
#include "support/SimProcess.h"
#include "support/TelnetPeer.h"

#include "link/DeviceOps.h"
#include "link/DeviceSearch.h"
#include "link/FrameCodec.h"
#include "link/LineSettings.h"
#include "link/NetPort.h"
#include "link/Port.h"
#include "link/SafeWrite.h"
#include "link/Trace.h"
#include "model/ParamDravo.h"
#include "model/ProgressSink.h"
#include "model/SensorCatalog.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The read time-out of the tests' exchanges: the converter answers well within it.
constexpr int kReadMs = 1000;

using Mode = CSer2NetProcess::Mode;

} // namespace

Q_DECLARE_METATYPE(PortState)

namespace {

// A listening socket whose queue is full: a further connection gets no
// answer at all, as from a server behind a dead route.
class CDeafListener
{
public:
    ~CDeafListener()
    {
        for (int fd : m_Fds)
            ::close(fd);
    }
    quint16 Start()
    {
        const int l = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_Fds.push_back(l);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(l, 0) != 0 ||
            ::getsockname(l, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return 0;
        // Fills the queue (of one): never accepted.
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_Fds.push_back(c);
        if (::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return 0;
        return ntohs(a.sin_port);
    }

private:
    std::vector<int> m_Fds;
};

// Counts the blocks of an operation, for a test that acts in its middle.
class CBlockCounter final : public CProgressSink
{
public:
    void Begin(const QString&, int, int) override {}
    void SetPos(int pos) override { blocks = pos; }
    void End() override {}
    std::atomic<int> blocks{0};
};

QString ModeName(Mode mode)
{
    return mode == Mode::Raw ? QStringLiteral("socket") : QStringLiteral("rfc2217");
}

} // namespace

class TestNetPort : public QObject
{
    Q_OBJECT

private:
    // A simulator and a ser2net in front of it; skips when ser2net is missing.
    bool Serve(CSimProcess& sim, CSer2NetProcess& server, Mode mode, QStringList simArgs = {})
    {
        if (CSer2NetProcess::Program().isEmpty())
            return false;
        if (!sim.Start(simArgs)) {
            qWarning("dravo-sim did not start");
            return false;
        }
        QString error;
        if (!server.Start(sim.Port(), mode, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return true;
    }

private slots:
    void init() { LineSettings::Set({}); }

    void modes_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("rfc2217") << Mode::Rfc2217;
        QTest::newRow("socket") << Mode::Raw;
    }

    // Versions, the image, a write read back: the operations as on a local port.
    void operations_data() { modes_data(); }
    void operations()
    {
        QFETCH(Mode, mode);
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(
            Serve(sim, server, mode, {QStringLiteral("--device-version"), QStringLiteral("301")}));
        QVERIFY(server.Url().startsWith(ModeName(mode) + QStringLiteral("://")));

        CNetPort port;
        QVERIFY(!port.IsOpen());
        const CResult opened = port.Open(server.Url());
        QVERIFY2(opened, qPrintable(opened.Message() + PortStatusText::Short(port.OpenStatus())));
        QVERIFY(port.IsOpen());
        QCOMPARE(port.PortName(), server.Url());
        QCOMPARE(port.OpenStatus().state, PortState::Free);
        QVERIFY(port.SetTimeouts(kReadMs));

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
        QVERIFY(Serve(sim, server, Mode::Rfc2217));
        QVERIFY(local.Start({QStringLiteral("--device-version"), QStringLiteral("302")}));
        CPort port;
        quint16 dv = 0, lv = 0;
        for (const QString& name : {server.Url(), local.Port(), server.Url()}) {
            QVERIFY2(port.Open(name), qPrintable(name));
            QVERIFY(port.SetTimeouts(kReadMs));
            QVERIFY(ReadVersions(port, dv, lv));
            QCOMPARE(int(dv), name == local.Port() ? 302 : 258);
            QCOMPARE(port.PortName(), name);
        }
    }

    // What cannot be reached says why, in its own state.
    void unreachable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PortState>("state");
        const quint16 free = CSer2NetProcess::FreePort();
        QTest::newRow("refused") << QStringLiteral("rfc2217://127.0.0.1:%1").arg(free)
                                 << PortState::Refused;
        QTest::newRow("refused raw")
            << QStringLiteral("socket://127.0.0.1:%1").arg(free) << PortState::Refused;
        // .invalid never resolves (RFC 6761).
        QTest::newRow("name not resolved")
            << QStringLiteral("rfc2217://no-such-server.invalid:4001") << PortState::Unresolved;
        QTest::newRow("invalid url") << QStringLiteral("rfc2217://a,b:4001") << PortState::Failed;
    }
    void unreachable()
    {
        QFETCH(QString, name);
        QFETCH(PortState, state);
        Trace::KeepRecent(50);
        CPort port;
        const CResult opened = port.Open(name);
        QVERIFY(!opened);
        QCOMPARE(opened.Message(), QStringLiteral("Ошибка открытия порта <%1>").arg(name));
        QVERIFY(!port.IsOpen());
        QCOMPARE(port.OpenStatus().state, state);
        QVERIFY(port.OpenStatus().network);
        QVERIFY(!PortStatusText::Short(port.OpenStatus()).isEmpty());
        QVERIFY(!PortStatusText::Key(state).isEmpty());
        // The trace names the port and says why it was not opened.
        const QStringList recent = Trace::Recent();
        QVERIFY(!recent.isEmpty());
        QVERIFY2(recent.last().contains(name) &&
                     recent.last().contains(QStringLiteral("не открыт")),
                 qPrintable(recent.last()));
        Trace::KeepRecent(0);
    }

    // A server that never answers the connection: given up after the open's time-out.
    void noAnswerIsUnreachable()
    {
        CDeafListener deaf;
        const quint16 port = deaf.Start();
        QVERIFY(port);
        CNetPort net;
        QVERIFY(!net.Open(QStringLiteral("socket://127.0.0.1:%1").arg(port)));
        QCOMPARE(net.OpenStatus().state, PortState::Unreachable);
        QVERIFY(!net.IsOpen());
    }

    // `ports` asks nothing of a server: only whether its name resolves.
    void accessWithoutConnecting()
    {
        QCOMPARE(CPort::CheckAccess(QStringLiteral("rfc2217://127.0.0.1:1")).state,
                 PortState::Unknown);
        QCOMPARE(CPort::CheckAccess(QStringLiteral("socket://no-such-server.invalid:1")).state,
                 PortState::Unresolved);
        QCOMPARE(CPort::CheckAccess(QStringLiteral("tcp://box:1")).state, PortState::Failed);
    }

    // ser2net without RFC 2217 refuses every line setting: the first is named.
    void serverWithoutPortControlRefusesLine()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(Serve(sim, server, Mode::Telnet));
        CNetPort port;
        QVERIFY(!port.Open(server.Url()));
        QCOMPARE(port.OpenStatus().state, PortState::LineRefused);
        QVERIFY2(port.OpenStatus().systemError.contains(QStringLiteral("скорость 9600 бод")),
                 qPrintable(port.OpenStatus().systemError));
        QVERIFY(!port.IsOpen());
    }

    // A server that answers a setting with another value has refused it.
    void serverRefusingStopBitsIsNamed()
    {
        CRefusingTelnetPeer peer;
        QVERIFY(peer.Start(CRefusingTelnetPeer::kSetStopSize, 1));
        CNetPort port;
        const QString name = QStringLiteral("rfc2217://127.0.0.1:%1").arg(peer.Port());
        QVERIFY(!port.Open(name));
        QCOMPARE(port.OpenStatus().state, PortState::LineRefused);
        QCOMPARE(port.OpenStatus().systemError,
                 QStringLiteral("стоп-битов: 2 (сервер ответил: стоп-битов: 1)"));
        QVERIFY(PortStatusText::Short(port.OpenStatus())
                    .startsWith(QStringLiteral("сервер отказал в настройке линии: стоп-битов: 2")));
        QVERIFY(peer.Refusals() >= 1);
    }

    // A second client of a port that takes one: busy, not silent.
    void secondClientIsBusy()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(Serve(sim, server, Mode::Raw));
        CNetPort first, second;
        QVERIFY(first.Open(server.Url()));
        QVERIFY(!second.Open(server.Url()));
        QCOMPARE(second.OpenStatus().state, PortState::Busy);
        QVERIFY(PortStatusText::Short(second.OpenStatus()).contains(QStringLiteral("соединение")));
        // Once the first has let go, the port is there again.
        first.Close();
        QVERIFY(second.Open(server.Url()));
    }

    // ser2net goes away while a reply is awaited: the read ends at once with
    // failure (the time-out here is far longer than the test may take), the
    // port is no longer open, and the trace says what happened.
    void serverGoneFailsAtOnce_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("kill");
        QTest::newRow("rfc2217 stopped") << Mode::Rfc2217 << false;
        QTest::newRow("rfc2217 killed") << Mode::Rfc2217 << true;
        QTest::newRow("socket killed") << Mode::Raw << true;
    }
    void serverGoneFailsAtOnce()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, kill);
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(
            Serve(sim, server, mode, {QStringLiteral("--turnaround"), QStringLiteral("600000")}));
        Trace::KeepRecent(50);
        const QString name = server.Url();
        std::atomic<int> stage{0};
        bool readOk = true, writeOk = true;
        PortStatus status;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            CPort port;
            if (!port.Open(name) || !port.SetTimeouts(120000) ||
                !port.Write(FrameCodec::BuildVersionsRequest())) {
                stage = -1;
                return;
            }
            stage = 1;
            QByteArray out;
            readOk = port.ReadExact(4, out);
            writeOk = port.Write(FrameCodec::BuildVersionsRequest());
            status = port.OpenStatus();
            stage = port.IsOpen() ? 3 : 2;
        }));
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(stage != 0, 10000);
        QCOMPARE(stage.load(), 1);
        // Let the request reach the simulator.
        QThread::msleep(100);
        if (kill)
            server.Kill();
        else
            server.Stop();
        QVERIFY(worker->wait());
        QVERIFY(!readOk);
        QVERIFY(!writeOk);
        QCOMPARE(stage.load(), 2); // not open
        QCOMPARE(status.state, PortState::Closed);
        const QString trace = Trace::Recent().join(QLatin1Char('\n'));
        QVERIFY2(trace.contains(name + QStringLiteral("  <-")) &&
                     trace.contains(QStringLiteral("порт отказал")) &&
                     trace.contains(QStringLiteral("сервер закрыл соединение")),
                 qPrintable(trace));
        Trace::KeepRecent(0);
    }

    // The same in the middle of an image read, paced like the line.
    void serverGoneInImageRead()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(Serve(sim, server, Mode::Rfc2217, {QStringLiteral("--baud-timing")}));
        CBlockCounter counter;
        std::atomic<int> stage{0};
        bool readOk = true;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            CPort port;
            quint16 dv = 0, lv = 0;
            if (!port.Open(server.Url()) || !port.SetTimeouts(120000) ||
                !ReadVersions(port, dv, lv)) {
                stage = -1;
                return;
            }
            stage = 1;
            CParamDravo device, work;
            int sensor = -1;
            readOk = ReadImage(port, dv, lv, device, work, sensor, {}, &counter);
            stage = port.IsOpen() ? 3 : 2;
        }));
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(counter.blocks >= 3 || (stage != 0 && stage != 1), 20000);
        QVERIFY(counter.blocks >= 3);
        server.Kill();
        QVERIFY(worker->wait());
        QVERIFY(!readOk);
        QCOMPARE(stage.load(), 2);
        QVERIFY(counter.blocks < CParamDravo::BlockCount);
    }

    // The trace names the network port and shows the bytes as they went.
    void traceShowsExchange()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(Serve(sim, server, Mode::Rfc2217));
        Trace::KeepRecent(20);
        CPort port;
        QVERIFY(port.Open(server.Url()));
        QVERIFY(port.SetTimeouts(kReadMs));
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
        QVERIFY2(server.Start(devices, Mode::Rfc2217, &error), qPrintable(error));
        std::atomic<int> good{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (const QString& url : server.Urls()) {
            threads.emplace_back(QThread::create([&good, url] {
                for (int round = 0; round < 2; ++round) {
                    CPort port;
                    quint16 dv = 0, lv = 0;
                    CParamDravo device, work;
                    int sensor = -1;
                    if (port.Open(url) && port.SetTimeouts(kReadMs) && ReadVersions(port, dv, lv) &&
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
        QVERIFY(Serve(sim, server, Mode::Rfc2217,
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
        QVERIFY(Serve(sim, server, Mode::Raw));
        CPort port;
        QVERIFY(port.Open(server.Url()));
        QVERIFY(port.SetTimeouts(kReadMs));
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
        QVERIFY(Serve(sim, server, Mode::Rfc2217,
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
