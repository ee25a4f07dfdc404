#include "PgDeadline.h"

#include "SocketCut.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <chrono>

namespace {

// The socket of the driver's connection; -1 while it has none. The driver
// gives libpq's handle as its own (QSqlDriver::handle); it is set once, when
// libpq has made the connection, before the driver asks anything on it.
qintptr SocketOf(const QSqlDriver* driver)
{
    const QVariant handle = driver->handle();
    // Named as the driver declared it, or as Qt spells the struct behind it.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return -1;
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    return connection ? qintptr(PQsocket(connection)) : -1;
}

} // namespace

namespace {

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CPgDeadline::CPgDeadline(const QSqlDriver* driver, int ms)
    : m_Driver(driver), m_Ms(ms), m_DeadlineNs(NowNs() + qint64(ms) * 1000000),
      m_Watcher([this] { Watch(); })
{
}

bool CPgDeadline::Passed() const
{
    return m_Cut.load() || NowNs() >= m_DeadlineNs.load();
}

void CPgDeadline::Renew()
{
    m_DeadlineNs.store(NowNs() + qint64(m_Ms) * 1000000);
}

CPgDeadline::~CPgDeadline()
{
    {
        const std::lock_guard<std::mutex> locked(m_Lock);
        m_Done = true;
    }
    m_Wake.notify_all();
    m_Watcher.join();
}

void CPgDeadline::Watch()
{
    std::unique_lock<std::mutex> locked(m_Lock);
    const auto done = [this] { return m_Done; };
    // Waited out again while the bound is renewed.
    for (qint64 left = m_DeadlineNs.load() - NowNs(); left > 0;
         left = m_DeadlineNs.load() - NowNs())
        if (m_Wake.wait_for(locked, std::chrono::nanoseconds(left), done))
            return;
    // Past the bound. Under the lock, so that the connection is not closed
    // (and its descriptor given to another file) while it is cut. A
    // connection still being made has no socket yet: libpq's own time-out
    // ends that wait, or the socket comes and is cut then.
    for (;;) {
        if (m_Driver) {
            if (const qintptr socket = SocketOf(m_Driver); socket >= 0) {
                CutSocket(socket);
                m_Cut = true;
                return;
            }
        }
        if (m_Wake.wait_for(locked, std::chrono::milliseconds(20), done))
            return;
    }
}
