#pragma once

// A scripted RFC 2217 server for what ser2net will not do: it offers the
// COM-PORT-OPTION and answers every line setting with the value asked for,
// except one, which it answers with a value of its own, as a server whose
// port cannot take that setting does. It serves one client at a time on
// 127.0.0.1, on a port of its own, on a thread of its own.

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class CRefusingTelnetPeer
{
public:
    // Telnet and RFC 2217 numbers.
    static constexpr quint8 kIac = 255, kSb = 250, kSe = 240, kDo = 253, kComPort = 44;
    static constexpr quint8 kSetStopSize = 4;

    ~CRefusingTelnetPeer()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Listen >= 0)
            ::close(m_Listen);
    }

    // `command`: the RFC 2217 command to refuse (kSetStopSize: stop bits);
    // `answer`: the value sent back for it.
    bool Start(quint8 command, quint8 answer)
    {
        m_Listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_Listen < 0)
            return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_Listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_Listen, 4) != 0 ||
            ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return false;
        m_Port = ntohs(a.sin_port);
        m_Thread = std::thread([this, command, answer] { Serve(command, answer); });
        return true;
    }
    quint16 Port() const { return m_Port; }
    // How many settings were answered with the refusing value.
    int Refusals() const { return m_Refusals; }

private:
    bool Readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        while (!m_Stop) {
            const int r = ::poll(&p, 1, 50);
            if (r > 0)
                return true;
            if (r < 0)
                return false;
        }
        return false;
    }

    void Serve(quint8 command, quint8 answer)
    {
        while (!m_Stop) {
            if (!Readable(m_Listen))
                return;
            const int fd = ::accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // The server asks the client to do the COM-PORT-OPTION.
            const quint8 hello[] = {kIac, kDo, kComPort};
            ::send(fd, hello, sizeof hello, MSG_NOSIGNAL);
            QByteArray in;
            while (Readable(fd)) {
                char buf[256];
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                in.append(buf, n);
                Answer(fd, in, command, answer);
            }
            ::close(fd);
        }
    }

    // Every whole IAC SB COM-PORT ... IAC SE in `in` gets its answer (the
    // command + 100, the value as asked, or `answer` for `command`); other
    // bytes (negotiation, data) are dropped.
    void Answer(int fd, QByteArray& in, quint8 command, quint8 answer)
    {
        for (;;) {
            const qsizetype sb = in.indexOf(QByteArray("\xff\xfa", 2));
            if (sb < 0) {
                // Keep a lone IAC: the start of a sequence still coming.
                in = in.endsWith(char(kIac)) ? in.right(1) : QByteArray();
                return;
            }
            const qsizetype se = in.indexOf(QByteArray("\xff\xf0", 2), sb + 2);
            if (se < 0) {
                in.remove(0, sb);
                return;
            }
            QByteArray option = in.mid(sb + 2, se - sb - 2);
            option.replace(QByteArray("\xff\xff", 2), QByteArray("\xff", 1));
            in.remove(0, se + 2);
            if (option.size() < 2 || quint8(option.at(0)) != kComPort)
                continue;
            const quint8 asked = quint8(option.at(1));
            if (asked >= 100)
                continue;
            QByteArray reply = option;
            reply[1] = char(asked + 100);
            if (asked == command && reply.size() >= 3) {
                reply[2] = char(answer);
                ++m_Refusals;
            }
            reply.replace(QByteArray("\xff", 1), QByteArray("\xff\xff", 2));
            const QByteArray out = QByteArray("\xff\xfa", 2) + reply + QByteArray("\xff\xf0", 2);
            ::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL);
        }
    }

    int m_Listen = -1;
    quint16 m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Refusals{0};
    std::thread m_Thread;
};
