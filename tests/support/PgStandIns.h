#pragma once

// Servers that misbehave in front of a store, on a Unix socket of their own
// (postgresql://%2F<folder>/db): one that completes the login and then never
// answers, and a relay to a real server that can be frozen mid-call. Each
// serves on threads of its own, so that a test may wait on a program.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace PgStandIns {

inline int Listen(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(a.sun_path, p.constData(),
                size_t(qMin<qsizetype>(p.size(), sizeof a.sun_path - 1)));
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd, 16) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

inline int Connect(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(a.sun_path, p.constData(),
                size_t(qMin<qsizetype>(p.size(), sizeof a.sun_path - 1)));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Waits up to `ms` for `fd` to be readable (or closed); false on time-out
// or when `stop` is set.
inline bool Readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

inline bool ReadExact(int fd, char* to, size_t n, const std::atomic<bool>& stop)
{
    while (n > 0) {
        if (stop)
            return false;
        if (!Readable(fd, 50))
            continue;
        const ssize_t got = ::recv(fd, to, n, 0);
        if (got <= 0)
            return false;
        to += got;
        n -= size_t(got);
    }
    return true;
}

inline void Send(int fd, const QByteArray& bytes)
{
    (void)!::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
}

// One message of the server's protocol: its type, its length, its body.
inline QByteArray Message(char type, const QByteArray& body)
{
    QByteArray m(1, type);
    const quint32 n = quint32(body.size() + 4);
    m += char(n >> 24);
    m += char(n >> 16);
    m += char(n >> 8);
    m += char(n);
    return m + body;
}

// What every server of the tests is: a folder with a socket named as
// libpq looks for it, threads that serve it, stopped when it ends.
class CSocketServer
{
public:
    virtual ~CSocketServer() = default;

    bool Start()
    {
        m_Listen = Listen(m_Dir.filePath(QStringLiteral(".s.PGSQL.5432")));
        if (m_Listen < 0)
            return false;
        m_Acceptor = std::thread([this] {
            while (!m_Stop) {
                if (!Readable(m_Listen, 50))
                    continue;
                const int client = ::accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    continue;
                const std::lock_guard<std::mutex> locked(m_Lock);
                m_Clients.emplace_back([this, client] {
                    Serve(client);
                    ::close(client);
                });
            }
        });
        return true;
    }
    // Stops serving: every connection is closed.
    void Stop()
    {
        m_Stop = true;
        if (m_Acceptor.joinable())
            m_Acceptor.join();
        const std::lock_guard<std::mutex> locked(m_Lock);
        for (std::thread& t : m_Clients)
            t.join();
        m_Clients.clear();
        if (m_Listen >= 0)
            ::close(m_Listen);
        m_Listen = -1;
    }

    // The address of database `db` through this socket, as --store takes it.
    QString Url(const QString& db = QStringLiteral("dravo")) const
    {
        return QStringLiteral("postgresql://dravo@%1/%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_Dir.path())), db);
    }

protected:
    // Runs on a thread of its own until the connection or the server ends.
    virtual void Serve(int client) = 0;
    const std::atomic<bool>& Stopping() const { return m_Stop; }

private:
    QTemporaryDir m_Dir;
    int m_Listen = -1;
    std::atomic<bool> m_Stop{false};
    std::thread m_Acceptor;
    std::mutex m_Lock;
    std::list<std::thread> m_Clients;
};

// Completes the login of every client and then never answers, whatever it
// is asked; counts the queries it was sent.
class CSilentServer final : public CSocketServer
{
public:
    ~CSilentServer() override { Stop(); }
    int Queries() const { return m_Queries.load(); }

private:
    void Serve(int client) override
    {
        char length[4];
        // An encryption request first is refused with 'N'; then the startup.
        for (;;) {
            if (!ReadExact(client, length, 4, Stopping()))
                return;
            const quint32 n = (quint32(quint8(length[0])) << 24) | (quint8(length[1]) << 16) |
                              (quint8(length[2]) << 8) | quint8(length[3]);
            if (n < 8 || n > 10000)
                return;
            QByteArray body(int(n - 4), '\0');
            if (!ReadExact(client, body.data(), size_t(body.size()), Stopping()))
                return;
            const quint32 code = (quint32(quint8(body[0])) << 24) | (quint8(body[1]) << 16) |
                                 (quint8(body[2]) << 8) | quint8(body[3]);
            if (code == 80877103 || code == 80877104) {
                Send(client, "N");
                continue;
            }
            break;
        }
        const auto parameter = [](const char* name, const char* value) {
            return Message('S', QByteArray(name) + '\0' + QByteArray(value) + '\0');
        };
        Send(client, Message('R', QByteArray(4, '\0')) + parameter("server_version", "15.0") +
                         parameter("server_encoding", "UTF8") +
                         parameter("client_encoding", "UTF8") +
                         parameter("integer_datetimes", "on") +
                         parameter("standard_conforming_strings", "on") +
                         parameter("DateStyle", "ISO, MDY") + parameter("TimeZone", "UTC") +
                         Message('K', QByteArray(8, '\1')) + Message('Z', "I"));
        // From now on: silence, while the queries are taken in.
        char buffer[4096];
        while (!Stopping()) {
            if (!Readable(client, 50))
                continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            ++m_Queries;
        }
    }

    std::atomic<int> m_Queries{0};
};

// Relays every client to a real server's socket, until frozen: from then
// on nothing more goes either way, the connections staying open, as over a
// network that stopped. A connection made while frozen waits likewise.
class CFreezingProxy final : public CSocketServer
{
public:
    // `serverSocketDir`: the folder of the real server's socket.
    explicit CFreezingProxy(const QString& serverSocketDir)
        : m_Target(serverSocketDir + QStringLiteral("/.s.PGSQL.5432"))
    {
    }
    ~CFreezingProxy() override { Stop(); }
    void Freeze(bool frozen) { m_Frozen = frozen; }
    bool Frozen() const { return m_Frozen.load(); }
    // The bytes the server has sent its clients so far.
    qint64 FromServer() const { return m_FromServer.load(); }

private:
    void Serve(int client) override
    {
        const int server = Connect(m_Target);
        if (server < 0)
            return;
        char buffer[8192];
        while (!Stopping()) {
            if (m_Frozen) {
                ::usleep(20000);
                continue;
            }
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            bool closed = false;
            for (int i = 0; i < 2 && !m_Frozen; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::recv(p[i].fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    closed = true;
                    break;
                }
                if (i == 1)
                    m_FromServer += got;
                Send(p[1 - i].fd, QByteArray(buffer, int(got)));
            }
            if (closed)
                break;
        }
        ::close(server);
    }

    QString m_Target;
    std::atomic<bool> m_Frozen{false};
    std::atomic<qint64> m_FromServer{0};
};

} // namespace PgStandIns
