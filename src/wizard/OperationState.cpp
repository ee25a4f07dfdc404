/*
 * Tracks one operation at a time and stores what arrives during it, until Finish hands it back
 * when the outermost Operation is destroyed. A notice waits in m_Held, while a pending exit is
 * carried by the state alone. Nothing here locks, so calls belong on one thread.
 */
#include "OperationState.h"

bool COperationState::Notify(Notice notice)
{
    if (notice == Notice::None)
        return false;
    switch (m_State) {
    case State::Idle:
        return true;
    case State::Running:
        m_State = State::HeldEvent;
        m_Held = notice;
        return false;
    case State::HeldEvent:
        // Arrived then Removed leaves Removed; Removed then Arrived leaves Removed too.
        if (m_Held != Notice::Removed)
            m_Held = notice;
        return false;
    case State::ExitPending:
    case State::Ended:
        break;
    }
    return false;
}

bool COperationState::RequestExit()
{
    switch (m_State) {
    case State::Idle:
        m_State = State::Ended;
        return true;
    case State::Running:
    case State::HeldEvent:
        m_State = State::ExitPending;
        m_Held = Notice::None;
        return false;
    case State::ExitPending:
    case State::Ended:
        break;
    }
    return false;
}

COperationState::Operation::Operation(COperationState& state) : m_State(state)
{
    // A nested Operation finds the state not Idle and stays passive, so its destructor ends
    // nothing. The same test keeps Ended final.
    if (m_State.m_State == State::Idle) {
        m_State.m_State = State::Running;
        m_Outermost = true;
    }
}

COperationState::Operation::~Operation()
{
    if (m_Outermost)
        m_State.Finish();
}

void COperationState::Finish()
{
    const State was = m_State;
    const Notice held = m_Held;
    // Idle is set before delivery, so a handler calling Notify or RequestExit then gets true.
    m_State = State::Idle;
    m_Held = Notice::None;
    // Queued, so that the handler that ran the operation has returned first;
    // by then another operation may have started, which holds it again.
    if (was == State::ExitPending)
        QMetaObject::invokeMethod(this, &COperationState::exitDue, Qt::QueuedConnection);
    else if (was == State::HeldEvent)
        QMetaObject::invokeMethod(
            this, [this, held] { emit noticeDue(held); }, Qt::QueuedConnection);
}
