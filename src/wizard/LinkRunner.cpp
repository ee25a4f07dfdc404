#include "LinkRunner.h"

#include "model/Reporter.h"
#include "ui/ProgressDlg.h"

#include <QEventLoop>
#include <QWidget>

CLinkRunner::CLinkRunner(QWidget* window, CReporter& reporter, QObject* parent)
    : QObject(parent), m_Window(window), m_Reporter(reporter)
{
}

CLinkRunner::~CLinkRunner()
{
    m_Worker.Shutdown();
}

CLinkResult CLinkRunner::Run(const CLinkRequest& request)
{
    Q_ASSERT(!m_Running);
    COperationState::Operation operation(m_Ops);
    m_Running = true;

    // The window stays disabled from the request to the result, also between
    // the steps of one operation, so no second operation can be asked for.
    QWidget* window = m_Window;
    const bool wasEnabled = window && window->isEnabled();
    if (window)
        window->setEnabled(false);

    CProgressDlg progress(window);
    bool shown = false;
    CLinkResult result;
    QEventLoop loop;

    const auto begin = connect(&m_Worker, &CLinkWorker::progressBegin, &progress,
                               [&](const QString& text, int lower, int upper) {
                                   progress.SetText(text);
                                   progress.SetRange(lower, upper);
                                   progress.SetPosition(lower);
                                   progress.ShowPercent(lower);
                                   if (!shown) {
                                       shown = true;
                                       progress.CreateModeless(window);
                                       emit progressShown(&progress);
                                   }
                               });
    const auto pos = connect(&m_Worker, &CLinkWorker::progressPos, &progress, [&](int p) {
        progress.SetPosition(p);
        progress.ShowPercent(p);
    });
    const auto done = connect(&m_Worker, &CLinkWorker::finished, &loop, [&](const CLinkResult& r) {
        result = r;
        loop.quit();
    });
    if (m_Worker.Start(request))
        loop.exec();
    disconnect(begin);
    disconnect(pos);
    disconnect(done);

    progress.DestroyWindow();
    if (window && wasEnabled)
        window->setEnabled(true);
    m_Running = false;

    // A copy that cannot be kept is said once, not after every operation
    // while the folder stays unwritable; once one is kept again, a later
    // failure is news again.
    if (!result.copyWarnings.isEmpty() && !m_CopyWarned) {
        result.copyWarnings.first().ShowTo(m_Reporter);
        m_CopyWarned = true;
    } else if (result.copyKept) {
        m_CopyWarned = false;
    }
    return result;
}
