#include "PgBackoff.h"

#include <QDateTime>

CResult CPgBackoff::Resting() const
{
    if (QDateTime::currentMSecsSinceEpoch() >= m_RestUntil.load())
        return CResult();
    const QMutexLocker locker(&m_Lock);
    return CResult::Failed(m_LastError, CReporter::Kind::Warning);
}

void CPgBackoff::NoteDown(const CResult& failure)
{
    {
        const QMutexLocker locker(&m_Lock);
        m_LastError = failure.Message();
    }
    m_RestUntil.store(QDateTime::currentMSecsSinceEpoch() + kRestMs);
}

void CPgBackoff::NoteUp()
{
    m_RestUntil.store(0);
}
