// Ports and descriptors: network ports whose sockets are numbered past 1024
// (the test holds a thousand files open first), against a hostile server of
// the test's own on 127.0.0.1 (it takes connections and never says a word)
// and against the real ser2net in front of dravo-sim; and ports opened when
// the program has no descriptor left, which must say so.

#include "NetFixtures.h"

#include "link/DeviceOps.h"
#include "link/LineSettings.h"
#include "link/NetPort.h"
#include "link/SerialPort.h"
#include "link/platform/FileLimit.h"

#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Descriptors held open by the test: /dev/null again and again.
class CHeldFiles
{
public:
    ~CHeldFiles() { Release(); }
    // Opens `count` more, or until the limit when `count` < 0.
    int Hold(int count)
    {
        int opened = 0;
        while (count < 0 || opened < count) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                break;
            m_Fds.push_back(fd);
            ++opened;
        }
        return opened;
    }
    void Release()
    {
        for (int fd : m_Fds)
            ::close(fd);
        m_Fds.clear();
    }

private:
    std::vector<int> m_Fds;
};

// The number the next descriptor would get: the lowest one free.
int NextDescriptor()
{
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return fd;
}

// The soft limit of open files for a while, then the one before.
class CSoftLimit
{
public:
    explicit CSoftLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_Before);
        rlimit lowered = m_Before;
        lowered.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~CSoftLimit() { ::setrlimit(RLIMIT_NOFILE, &m_Before); }

private:
    rlimit m_Before{};
};

// A server that takes every connection and never says a word: a socket
// listening on 127.0.0.1 whose connections the kernel completes and nobody
// ever accepts.
class CSilentServer
{
public:
    ~CSilentServer()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    bool Listen()
    {
        m_Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_Fd < 0 || ::bind(m_Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_Fd, 1000) != 0 ||
            ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return false;
        m_Port = ntohs(a.sin_port);
        return true;
    }
    quint16 Port() const { return m_Port; }

private:
    int m_Fd = -1;
    quint16 m_Port = 0;
};

} // namespace

class TestNetDescriptors : public QObject
{
    Q_OBJECT

    CSilentServer m_Silent;

    QString SilentUrl(const QString& scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_Silent.Port());
    }

private slots:
    void initTestCase()
    {
        // As every program does at start, before its first port.
        FileLimit::RaiseToMost();
        if (FileLimit::Current() > 0 && FileLimit::Current() < 1300)
            QSKIP("the hard limit of open files is below 1300");
        QVERIFY(m_Silent.Listen());
    }
    void init() { LineSettings::Set({}); }

    void schemes_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("socket") << QStringLiteral("socket");
        QTest::newRow("rfc2217") << QStringLiteral("rfc2217");
    }

    // The server that never answers, with a thousand files open: the open,
    // the exchange that gets nothing and the close end as they do with few
    // files; nothing crashes when the connection is let go.
    void silentServerPastDescriptor1024_data() { schemes_data(); }
    void silentServerPastDescriptor1024()
    {
        QFETCH(QString, scheme);
        CHeldFiles files;
        QVERIFY(files.Hold(1100) == 1100);
        QVERIFY(NextDescriptor() >= 1024);
        for (int round = 0; round < 3; ++round) {
            CNetPort port;
            const CResult opened = port.Open(SilentUrl(scheme));
            const PortStatus status = port.OpenStatus();
            QVERIFY(!status.outOfFiles);
            if (scheme == QLatin1String("socket")) {
                QVERIFY2(opened, qPrintable(PortStatusText::Short(status)));
                QVERIFY(port.SetTimeouts(100));
                quint16 dv = 0, lv = 0;
                QVERIFY(!ReadVersions(port, dv, lv));
                QCOMPARE(port.LastFault(), IDeviceChannel::LineFault::Silent);
            } else {
                // No answer to the Telnet negotiation: the line is not set.
                QVERIFY(!opened);
                QVERIFY2(status.state == PortState::LineRefused ||
                             status.state == PortState::Unreachable,
                         qPrintable(PortStatusText::Short(status)));
            }
            port.Close();
        }
    }

    // A converter behind ser2net answers as ever past descriptor 1024.
    void converterPastDescriptor1024_data()
    {
        QTest::addColumn<NetMode>("mode");
        QTest::newRow("rfc2217") << NetMode::Rfc2217;
        QTest::newRow("socket") << NetMode::Raw;
    }
    void converterPastDescriptor1024()
    {
        QFETCH(NetMode, mode);
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(ServeSim(sim, server, mode,
                         {QStringLiteral("--device-version"), QStringLiteral("307")}));
        CHeldFiles files;
        QVERIFY(files.Hold(1100) == 1100);
        QVERIFY(NextDescriptor() >= 1024);
        for (int round = 0; round < 3; ++round) {
            CNetPort port;
            const CResult opened = port.Open(server.Url());
            QVERIFY2(opened, qPrintable(PortStatusText::Short(port.OpenStatus())));
            QVERIFY(port.SetTimeouts(kNetReadMs));
            quint16 dv = 0, lv = 0;
            QVERIFY(ReadVersions(port, dv, lv));
            QCOMPARE(int(dv), 307);
            port.Close();
        }
    }

    // No descriptor left: the port says that the lack is ours, never that
    // the server cannot be reached or that its name is unknown.
    void networkPortWithoutDescriptors_data() { schemes_data(); }
    void networkPortWithoutDescriptors()
    {
        QFETCH(QString, scheme);
        // The same open once with descriptors to spare, so that it finds its
        // event loop kept and the next one fails at its connection.
        {
            CNetPort warm;
            (void)warm.Open(SilentUrl(scheme));
        }
        CNetPort port;
        PortStatus status;
        {
            const CSoftLimit limit(rlim_t(FileLimit::InUse() + 16));
            CHeldFiles files;
            files.Hold(-1);
            QVERIFY(FileLimit::Exhausted());
            QVERIFY(!port.Open(SilentUrl(scheme)));
            status = port.OpenStatus();
        }
        QCOMPARE(status.state, PortState::Failed);
        QVERIFY(status.outOfFiles);
        QVERIFY(status.network);
        QVERIFY2(
            PortStatusText::Short(status).contains(QStringLiteral("слишком много открытых файлов")),
            qPrintable(PortStatusText::Short(status)));
        QVERIFY(!PortStatusText::Hint(status).isEmpty());
        // With descriptors again, the port is the server's once more.
        QVERIFY(!FileLimit::Exhausted());
        if (scheme == QLatin1String("socket"))
            QVERIFY(port.Open(SilentUrl(scheme)));
    }

    // The same for a local port: no "ошибка открытия" in the system's English.
    void localPortWithoutDescriptors()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({}));
        {
            CSerialPort warm;
            QVERIFY(warm.Open(sim.Port()));
        }
        CSerialPort port;
        PortStatus status;
        {
            const CSoftLimit limit(rlim_t(FileLimit::InUse() + 16));
            CHeldFiles files;
            files.Hold(-1);
            QVERIFY(!port.Open(sim.Port()));
            status = port.OpenStatus();
        }
        QCOMPARE(status.state, PortState::Failed);
        QVERIFY(status.outOfFiles);
        QCOMPARE(status.systemError, PortStatusText::TooManyFiles());
        QVERIFY(port.Open(sim.Port()));
    }
};

QTEST_GUILESS_MAIN(TestNetDescriptors)
#include "tst_netdescriptors.moc"
