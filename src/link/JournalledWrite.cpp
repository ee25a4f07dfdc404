#include "JournalledWrite.h"

#include "model/Store.h"
#include "model/WriteJournal.h"

#include <QCoreApplication>

CJournalledWrite::CJournalledWrite(const IWriteJournal* journal, const CReadConverter& read,
                                   const CParamDravo& intended)
    : m_Journal(journal)
{
    m_Intent.id = CWriteIntent::NewId();
    m_Intent.unit = read.Unit();
    m_Intent.station = IStore::StationName();
    m_Intent.user = IStore::UserName();
    m_Intent.intended = intended;
    m_Intent.earlier = read.device;
}

void CJournalledWrite::Begin()
{
    if (!m_Journal)
        return;
    const CResultOf<QList<CWriteIntent>> unresolved = m_Journal->Unresolved(m_Intent.unit);
    if (!unresolved)
        m_Warnings << unresolved;
    // The oldest unresolved write knows best what the converter held before
    // any of them began.
    for (const CWriteIntent& earlier : unresolved.Value())
        if (earlier.earlier) {
            m_Intent.earlier = earlier.earlier;
            break;
        }
    m_Intent.time = QDateTime::currentDateTimeUtc();
    const CResultOf<bool> begun = m_Journal->Begin(m_Intent);
    if (!begun.Value()) {
        m_Warnings << CResult::Failed(
            QCoreApplication::translate("JournalledWrite",
                                        "Запись не отмечена в журнале записей: %1")
                .arg(begun.Message()),
            CReporter::Kind::Warning);
        return;
    }
    // Recorded, but not where it belongs: the store says where, and what next.
    if (!begun)
        m_Warnings << begun;
    m_Begun = true;
    for (CWriteIntent earlier : unresolved.Value()) {
        earlier.state = CWriteIntent::State::Superseded;
        earlier.ended = m_Intent.time;
        if (const CResult ended = m_Journal->End(earlier); !ended)
            m_Warnings << ended;
    }
}

CWriteIntent::State EndState(const SafeWrite::Result& r)
{
    using Outcome = SafeWrite::Outcome;
    using State = CWriteIntent::State;
    switch (r.outcome) {
    case Outcome::Proved:
        return State::Proved;
    case Outcome::Unchecked:
        return State::Unchecked;
    case Outcome::Refused:
    case Outcome::Interrupted:
    case Outcome::Other:
    case Outcome::Absent:
        return State::NothingWritten;
    case Outcome::Rejected:
    case Outcome::LineFailed:
        return r.blocksWritten == 0 ? State::NothingWritten : State::Failed;
    case Outcome::ReadBackFailed:
    case Outcome::Differs:
        // Written whole, as far as the converter said; what it holds is not
        // proved: the next read compares it again.
        return State::Failed;
    }
    return State::Failed;
}

void CJournalledWrite::End(const SafeWrite::Result& r)
{
    if (!m_Begun)
        return;
    m_Intent.state = EndState(r);
    m_Intent.blocksWritten = r.Sent() ? r.blocksWritten : 0;
    m_Intent.ended = QDateTime::currentDateTimeUtc();
    if (const CResult ended = m_Journal->End(m_Intent); !ended)
        m_Warnings << ended;
}

QList<CResult> CJournalledWrite::TakeWarnings()
{
    QList<CResult> warnings;
    warnings.swap(m_Warnings);
    return warnings;
}
