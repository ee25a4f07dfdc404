// Ports behind a serial device server that cannot be reached, refuse the
// line or go away: each ends in its own state, says why, and an exchange
// cut off by the server fails at once. The real ser2net on 127.0.0.1 in
// front of dravo-sim, a peer that refuses a setting, a listener that never
// answers.

#include "NetFixtures.h"

#include "support/TelnetPeer.h"

#include "link/DeviceOps.h"
#include "link/FrameCodec.h"
#include "link/LineSettings.h"
#include "link/NetPort.h"
#include "link/Port.h"
#include "link/Trace.h"
#include "model/ParamDravo.h"
#include "model/ProgressSink.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

} // namespace

class TestNetPortStates : public QObject
{
    Q_OBJECT

private slots:
    void init() { LineSettings::Set({}); }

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
        QVERIFY(ServeSim(sim, server, NetMode::Telnet));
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
        QVERIFY(ServeSim(sim, server, NetMode::Raw));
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
        QTest::addColumn<NetMode>("mode");
        QTest::addColumn<bool>("kill");
        QTest::newRow("rfc2217 stopped") << NetMode::Rfc2217 << false;
        QTest::newRow("rfc2217 killed") << NetMode::Rfc2217 << true;
        QTest::newRow("socket killed") << NetMode::Raw << true;
    }
    void serverGoneFailsAtOnce()
    {
        QFETCH(NetMode, mode);
        QFETCH(bool, kill);
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(ServeSim(sim, server, mode,
                         {QStringLiteral("--turnaround"), QStringLiteral("600000")}));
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
        QVERIFY(ServeSim(sim, server, NetMode::Rfc2217, {QStringLiteral("--baud-timing")}));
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
};

QTEST_GUILESS_MAIN(TestNetPortStates)
#include "tst_netportstates.moc"
