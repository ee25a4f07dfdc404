#pragma once

#include <QString>

// Where a long operation shows how far it has come. The GUI turns it into the
// progress dialog, the command line into nothing or a line on a terminal.
class CProgressSink
{
public:
    virtual ~CProgressSink() = default;
    virtual void Begin(const QString& text, int lower, int upper) = 0;
    virtual void SetPos(int pos) = 0;
    // Called on every way out of the operation.
    virtual void End() = 0;
};

// Begin/End in one scope, so that no way out of an operation leaves the
// progress shown.
class CProgressScope
{
public:
    CProgressScope(CProgressSink* sink, const QString& text, int lower, int upper)
        : m_Sink(sink)
    {
        if (m_Sink) {
            m_Sink->Begin(text, lower, upper);
            m_Sink->SetPos(lower);
        }
    }
    ~CProgressScope()
    {
        if (m_Sink)
            m_Sink->End();
    }
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;

    void SetPos(int pos)
    {
        if (m_Sink)
            m_Sink->SetPos(pos);
    }

private:
    CProgressSink* m_Sink;
};
