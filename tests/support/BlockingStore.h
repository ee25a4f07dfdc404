#pragma once

#include "model/Store.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>

// A store that answers a list or a check only when the test lets it, and
// notes the thread that asked: the window must never be that thread. A call
// let go of by nobody ends after a while all the same, so that a window that
// waits for the store itself fails its test instead of hanging it.
class CBlockingStore final : public IStore
{
public:
    // Far longer than a test waits for a window to answer.
    static constexpr int kHoldMs = 15000;

    QList<Copy> copies;         // what History gives
    CResult listed;             // and with it
    CResultOf<int> checked = 2; // what Check gives

    QString Where() const override { return QStringLiteral("blocking://store"); }
    CResult KeepAt(const CParamDravo&, Origin, const QDateTime&) const override
    {
        return CResult();
    }
    CResult AppendRecord(const Record&) const override { return CResult(); }
    CResultOf<QStringList> StoredUnits() const override
    {
        Hold();
        return QStringList();
    }
    CResultOf<QList<Copy>> History(const QString&) const override
    {
        Hold();
        return {copies, listed};
    }
    CResultOf<int> Check() const override
    {
        Hold();
        return checked;
    }

    // Calls that have begun, and the thread of the last one.
    int Asked() const { return m_Asked.load(); }
    QThread* Caller() const
    {
        const QMutexLocker locker(&m_Lock);
        return m_Caller;
    }
    // Lets `calls` calls answer, now or when they come.
    void Release(int calls = 1) { m_Release.release(calls); }

private:
    void Hold() const
    {
        {
            const QMutexLocker locker(&m_Lock);
            m_Caller = QThread::currentThread();
        }
        m_Asked.fetch_add(1);
        m_Release.tryAcquire(1, kHoldMs);
    }

    mutable QSemaphore m_Release;
    mutable QMutex m_Lock;
    mutable QThread* m_Caller = nullptr;
    mutable std::atomic<int> m_Asked{0};
};
