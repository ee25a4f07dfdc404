#pragma once

#include "OperationState.h"
#include "WizardLink.h"
#include "link/LinkWorker.h"
#include "ui/ProgressDlg.h"

#include <QObject>
#include <QPointer>

class CReporter;
class QWidget;

// The GUI's side of the link thread. Run sends one operation to the thread
// and waits for its result in a local event loop, so the window repaints
// while the wizard's handlers read as straight lines. Meanwhile the window is
// disabled and the progress dialog shows what the operation reports.
//
// A wizard handler that runs several requests, or shows messages between
// them, holds a COperationState::Operation on Ops() around them all: until
// it ends, Busy() is true and device notices and the exit wait.
class CLinkRunner : public QObject, public IWizardLink
{
    Q_OBJECT

public:
    CLinkRunner(QWidget* window, CReporter& reporter, QObject* parent = nullptr);
    ~CLinkRunner() override;

    // Runs the operation; the messages the operation itself reported are
    // shown after its progress window has closed. Not reentrant: callers
    // check Busy() first.
    CLinkResult Run(const CLinkRequest& request) override;

    bool Busy() const { return m_Ops.Busy(); }
    COperationState& Ops() { return m_Ops; }
    CLinkWorker& Worker() { return m_Worker; }
    // Waits for a running operation and ends the link thread.
    void Shutdown() { m_Worker.Shutdown(); }

signals:
    // A progress window was shown for the running operation.
    void progressShown(CProgressDlg* progress);

private:
    COperationState m_Ops;
    CLinkWorker m_Worker;
    QPointer<QWidget> m_Window;
    CReporter& m_Reporter;
    bool m_Running = false;
    bool m_CopyWarned = false; // a copy could not be kept, and the user was told
};
