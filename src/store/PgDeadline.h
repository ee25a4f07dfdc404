#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QSqlDriver;

// The bound of one call to a database, kept from outside the call: when it
// passes while the call still runs, the connection's socket is cut, so that
// whatever waits on the server (the queries of the login, a statement, a
// commit, the next row) fails at once. libpq bounds only the making of the
// connection, and statement_timeout and lock_timeout are the server's own:
// neither helps against a server, or a network, that has stopped answering.
// A cancel request is not sent: it would wait on such a server itself. The
// server rolls back what a cut connection had begun.
class CPgDeadline
{
public:
    // Watches `driver`'s connection for `ms` from now, made or not yet.
    CPgDeadline(const QSqlDriver* driver, int ms);
    // Stops watching; once it returns, nothing more is cut.
    ~CPgDeadline();
    CPgDeadline(const CPgDeadline&) = delete;
    CPgDeadline& operator=(const CPgDeadline&) = delete;

    // Whether the bound passed: the connection was cut, or was still being
    // made (libpq's own time-out ends that).
    bool Passed() const;
    int Ms() const { return m_Ms; }
    // The bound from now on: for a call that goes on as long as the server
    // keeps answering (rows of a long listing as they come), so that only a
    // silence of the bound cuts it.
    void Renew();

private:
    void Watch();

    const QSqlDriver* m_Driver;
    const int m_Ms;
    // When the bound passes, on the steady clock (QDeadlineTimer's).
    std::atomic<qint64> m_DeadlineNs;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Done = false; // m_Lock
    std::atomic<bool> m_Cut{false};
    std::thread m_Watcher;
};
