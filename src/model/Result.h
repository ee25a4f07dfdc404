#pragma once

#include "Reporter.h"

#include <QString>

#include <utility>

// What a core operation that can fail gives back: whether it did, and the
// one message for the user that goes with it. The core shows nothing itself;
// the caller shows the message, once. A failure without a message is one the
// caller words itself, because only the caller knows what was being done.
class [[nodiscard]] CResult
{
public:
    CResult() = default; // success, nothing to say

    static CResult Failed(QString message = QString(),
                          CReporter::Kind kind = CReporter::Kind::Error)
    {
        CResult r;
        r.m_Ok = false;
        r.m_Message = std::move(message);
        r.m_Kind = kind;
        return r;
    }

    bool Ok() const { return m_Ok; }
    explicit operator bool() const { return m_Ok; }
    const QString& Message() const { return m_Message; }
    bool HasMessage() const { return !m_Message.isEmpty(); }
    CReporter::Kind Kind() const { return m_Kind; }

    // Shows the message, if there is one, under the application's caption.
    void ShowTo(CReporter& reporter) const
    {
        if (HasMessage())
            reporter.Report(QString(), m_Message, m_Kind);
    }

private:
    bool m_Ok = true;
    QString m_Message;
    CReporter::Kind m_Kind = CReporter::Kind::Error;
};

// The same with the value the operation found, which callers need whether
// or not it succeeded (how far a write got, for one).
template <typename T> class [[nodiscard]] CResultOf : public CResult
{
public:
    CResultOf(T value, CResult result = CResult()) : CResult(std::move(result)), m_Value(value) {}
    const T& Value() const { return m_Value; }

private:
    T m_Value;
};
