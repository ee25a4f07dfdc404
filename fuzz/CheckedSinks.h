#pragma once

#include "FuzzCheck.h"

#include "model/ProgressSink.h"
#include "model/Reporter.h"

#include <QStringList>

// What the operations report, checked as it comes.
namespace FuzzEntries {

class CRecordingReporter final : public CReporter
{
public:
    void Report(const QString&, const QString& text, Kind kind) override
    {
        FUZZ_CHECK(kind == Kind::Error);
        m_Texts << text;
    }
    QStringList m_Texts;
};

// Begin, positions that only grow within the range, End; again for each
// operation, never one inside another.
class CCheckedProgress final : public CProgressSink
{
public:
    void Begin(const QString&, int lower, int upper) override
    {
        FUZZ_CHECK(!m_Inside && lower <= upper);
        m_Inside = true;
        ++m_Scopes;
        m_Lower = lower;
        m_Upper = upper;
        m_Pos = lower;
    }
    void SetPos(int pos) override
    {
        FUZZ_CHECK(m_Inside);
        FUZZ_CHECK(pos >= m_Pos && pos >= m_Lower && pos <= m_Upper);
        m_Pos = pos;
    }
    void End() override
    {
        FUZZ_CHECK(m_Inside);
        m_Inside = false;
    }
    // Exactly one operation shown, and ended.
    bool EndedOnce() const { return m_Scopes == 1 && !m_Inside; }
    int m_Pos = 0, m_Lower = 0, m_Upper = 0, m_Scopes = 0;
    bool m_Inside = false;
};

} // namespace FuzzEntries
