#pragma once

#include "WriteOutcome.h"
#include "model/ConverterIdentity.h"
#include "model/Result.h"
#include "model/WriteIntent.h"

#include <QList>

class IWriteJournal;

// The journal's part of one write: the intent recorded before the first
// block leaves, and closed with how the write ended, so that a write the
// program did not live to finish is known on the next read of the unit.
class CJournalledWrite
{
public:
    // `journal` null: nothing is recorded.
    CJournalledWrite(const IWriteJournal* journal, const CReadConverter& read,
                     const CParamDravo& intended);

    // Records the intent. The image the converter held is the one read,
    // or, where an earlier write to it is still unresolved (the read saw it
    // half written), what it held before that write: the one to go back to.
    // That earlier write is superseded by this one. A journal that cannot
    // record it is a warning: the write goes on, unjournalled.
    void Begin();
    // Closes the intent with how the write ended.
    void End(const SafeWrite::Result& result);
    // What could not be recorded, a warning each.
    QList<CResult> TakeWarnings();

    const CWriteIntent& Intent() const { return m_Intent; }

private:
    const IWriteJournal* m_Journal;
    CWriteIntent m_Intent;
    bool m_Begun = false;
    QList<CResult> m_Warnings;
};

// The state a write's outcome closes its intent with.
CWriteIntent::State EndState(const SafeWrite::Result& result);
