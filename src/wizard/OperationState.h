#pragma once

#include <QObject>

// What the wizard's device work is doing, kept in one place. An operation is
// a whole handler (Next, Write, a search, a port choice) from its first
// request to its last message: the window's nested event loops run inside it,
// so a device notice or the exit can arrive in the middle. They must not run
// a search under it or end the wizard under it: they wait for its end, and
// are then handed back, queued, to be acted on as if they had just come.
class COperationState : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,        // nothing runs: a notice or the exit is acted on at once
        Running,     // an operation runs
        HeldEvent,   // an operation runs, and a device notice waits for its end
        ExitPending, // an operation runs, and the wizard ends after it
        Ended        // the wizard has ended: nothing runs any more
    };
    enum class Notice
    {
        None,
        Arrived,
        Removed
    };

    explicit COperationState(QObject* parent = nullptr) : QObject(parent) {}

    State Current() const { return m_State; }
    bool IsIdle() const { return m_State == State::Idle; }
    bool Busy() const
    {
        return m_State == State::Running || m_State == State::HeldEvent ||
               m_State == State::ExitPending;
    }
    bool HasEnded() const { return m_State == State::Ended; }
    // The notice waiting for the end of the operation.
    Notice Held() const { return m_Held; }

    // A device notice: true when it is to be acted on now. While an operation
    // runs it is held (a removal outweighs an arrival: it also closes the
    // port), and several make one; under a pending exit, or after the end,
    // it is dropped.
    bool Notify(Notice notice);
    // The exit: true when the wizard ends now. While an operation runs the
    // exit waits for it (and outweighs a held notice).
    bool RequestExit();

    // One operation from construction to destruction. One made while another
    // runs is part of that one, so handlers and the requests they send can
    // each hold one.
    class Operation
    {
    public:
        explicit Operation(COperationState& state);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        COperationState& m_State;
        bool m_Outermost = false;
    };

signals:
    // After an operation: the notice it held, to be acted on (through Notify).
    void noticeDue(COperationState::Notice notice);
    // After an operation: the exit asked for during it (through RequestExit).
    void exitDue();

private:
    void Finish();

    State m_State = State::Idle;
    Notice m_Held = Notice::None;
};
