#pragma once

#include "model/Result.h"

#include <QMutex>
#include <QString>

#include <atomic>

// After a failure a database is left alone for a while, so that a batch or
// the window does not wait out a time-out for every copy: the calls of that
// while fail at once with the failure that began it. Safe from any thread.
class CPgBackoff
{
public:
    // How long a database that failed is left alone.
    static constexpr qint64 kRestMs = 30000;

    // The failure that the database rests after, while it rests; success
    // when it may be asked.
    CResult Resting() const;
    // It failed, saying so: left alone from now on for kRestMs.
    void NoteDown(const CResult& failure);
    // It answered: asked again at once.
    void NoteUp();

private:
    std::atomic<qint64> m_RestUntil{0};
    mutable QMutex m_Lock; // m_LastError
    QString m_LastError;
};
