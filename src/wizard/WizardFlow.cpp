#include "WizardFlow.h"

#include "WizardLink.h"
#include "WizardView.h"
#include "app/DravoApp.h"
#include "link/DeviceMessages.h"
#include "model/Reporter.h"

CWizardFlow::CWizardFlow(CDravoApp& app, CReporter& reporter, IWizardLink& link, IWizardView& view)
    : m_App(app), m_Reporter(reporter), m_Link(link), m_View(view)
{
}

void CWizardFlow::Fail(const QString& text, const QString& details)
{
    m_Reporter.ReportDetailed(DeviceMessages::AppCaption(), text, details, CReporter::Kind::Error);
    m_App.m_Connected = 0;
    m_View.ShowLinkState();
}

void CWizardFlow::EnterStage1()
{
    m_Stage = 0;
    m_View.ShowStage(0);
}

void CWizardFlow::Back()
{
    if (m_Stage != 1)
        return;
    // Nothing is asked and nothing stored: the next Next reads anew.
    EnterStage1();
}

void CWizardFlow::TakeRead(const CReadConverter& read)
{
    m_Read = read;
    m_App.m_DeviceVersion = read.deviceVersion;
    m_App.m_LoaderVersion = read.loaderVersion;
    m_App.m_ParamDevice = read.device;
}

void CWizardFlow::Next()
{
    if (m_Stage != 0)
        return;
    const std::optional<QString> port = m_View.ChosenPort();
    if (!port)
        return;
    // An empty list leaves nothing to open: that is what the user is told,
    // not how an open of no name fails.
    if (port->trimmed().isEmpty()) {
        Fail(DeviceMessages::NoPortChosen());
        return;
    }
    CLinkRequest request;
    request.kind = CLinkRequest::Kind::OpenAndRead;
    request.port = *port;
    request.store = m_App.Store();
    const CLinkResult r = m_Link.Run(request);
    if (r.versionsRead) {
        m_App.m_DeviceVersion = r.deviceVersion;
        m_App.m_LoaderVersion = r.loaderVersion;
    }
    if (!r.ok) {
        const SafeWrite::OutcomeText text = DescribeReadFailure(r.readFailure);
        Fail(text.message, text.details);
        return;
    }
    TakeRead(r.read);
    m_App.m_ParamWork = r.read.device;
    m_App.DeriveSensorIndex();
    // The page shows the image just read before it is shown: its own show
    // handler saves the fields first.
    m_View.RefreshPage();
    m_App.m_Connected = 1;
    m_View.ShowLinkState();
    m_Interrupted = r.interrupted;
    m_Stage = 1;
    m_View.ShowStage(1);
    for (const CResult& note : r.notes)
        note.ShowTo(m_Reporter);
    if (r.interrupted)
        AskAboutInterruptedWrite(*r.interrupted);
}

void CWizardFlow::AskAboutInterruptedWrite(const CInterruptedWrite& interrupted)
{
    QStringList answers{tr("Дописать")};
    if (interrupted.Restorable())
        answers << tr("Вернуть прежние");
    answers << tr("Оставить как есть");
    const int keep = int(answers.size()) - 1;
    const int choice = m_Reporter.Choose(
        DeviceMessages::AppCaption(),
        interrupted.Text() + QStringLiteral("\n\n") +
            (interrupted.Restorable()
                 ? tr("Дописать начатую запись, вернуть прежние настройки или оставить прибор "
                      "как есть?")
                 : tr("Дописать начатую запись или оставить прибор как есть?")),
        answers, keep);
    if (choice == keep || choice < 0)
        return;
    // The image of that write, or the one before it, through the whole
    // road: identity, the converter's own rules, the write and its proof.
    m_App.m_ParamWork = choice == 0 ? interrupted.intent.intended : *interrupted.intent.earlier;
    m_App.DeriveSensorIndex();
    m_View.RefreshPage();
    RunRoad();
}

void CWizardFlow::Write()
{
    if (m_Stage != 1 || !m_View.SavePage() || !m_View.CheckPage())
        return;
    RunRoad();
}

void CWizardFlow::RunRoad()
{
    // At most twice: after the user's yes the road runs again, and checks
    // again that the converter it was said about is still there.
    for (;;) {
        CLinkRequest request;
        request.kind = CLinkRequest::Kind::Write;
        request.portPatterns = m_App.m_PortPatterns;
        request.netPorts = m_App.m_NetPorts;
        request.read = m_Read;
        request.work = m_App.m_ParamWork;
        request.sensors = m_App.m_Sensors;
        request.store = m_App.Store();
        const CLinkResult r = m_Link.Run(request);
        // A rejection carries the converter's versions.
        m_App.m_DeviceVersion = r.deviceVersion;
        m_App.m_LoaderVersion = r.loaderVersion;
        if (ShowOutcome(r))
            return;
    }
}

bool CWizardFlow::ShowOutcome(const CLinkResult& r)
{
    using Outcome = SafeWrite::Outcome;
    const SafeWrite::Result& w = r.written;
    switch (w.outcome) {
    case Outcome::Other:
        return !TakeOtherConverter(w.found);
    case Outcome::Refused:
        // The page checks first; this is the core's last word on what the
        // page let through.
        m_Reporter.Report(QString(), w.check.text, CReporter::Kind::Warning);
        m_View.FocusField(w.check.focus);
        return true;
    case Outcome::Interrupted:
        // The program is ending: nothing was sent, nothing to say.
        return true;
    case Outcome::Proved:
    case Outcome::Unchecked: {
        // The same converter, perhaps under another port name; whatever was
        // half done in it is done now.
        TakeRead(r.read);
        m_Interrupted.reset();
        m_App.m_ParamWork = w.written;
        m_Reporter.Report(DeviceMessages::AppCaption(), DeviceMessages::Written(),
                          CReporter::Kind::Information);
        EnterStage1();
        return true;
    }
    case Outcome::Rejected:
    case Outcome::LineFailed:
    case Outcome::Absent:
    case Outcome::ReadBackFailed:
    case Outcome::Differs:
        break;
    }
    // The indicator follows the port: one that went away, or that could not
    // be opened again (a device server that died), leaves no converter
    // connected; a converter that refused or fell silent on an open port
    // is still there.
    if (w.fault == IDeviceChannel::LineFault::Gone || w.lost || !w.portOpen) {
        m_App.m_Connected = 0;
        m_View.ShowLinkState();
    }
    // The line knows more than the message's list of causes: what it saw,
    // and whether anything reached the converter. The converter's own
    // refusal comes in the program's message box, as its other messages.
    const SafeWrite::OutcomeText text = SafeWrite::Describe(w);
    m_Reporter.ReportDetailed(w.outcome == Outcome::Rejected ? QString()
                                                             : DeviceMessages::AppCaption(),
                              text.message, text.details, text.kind);
    return true;
}

bool CWizardFlow::TakeOtherConverter(const SafeWrite::Found& found)
{
    if (!m_Reporter.Ask(DeviceMessages::AppCaption(),
                        DeviceMessages::OtherConverterQuestion(
                            found.port, m_Read.Unit(), UnitFingerprint(found.device),
                            found.deviceVersion, found.loaderVersion)))
        return false;
    // That converter is read whole first (and a copy of it kept), so that
    // the page, its marks and the checks belong to it.
    CLinkRequest request;
    request.kind = CLinkRequest::Kind::OpenAndRead;
    request.port = found.port;
    request.store = m_App.Store();
    const CLinkResult r = m_Link.Run(request);
    if (!r.ok) {
        Fail(DeviceMessages::ImageReadFailed());
        return false;
    }
    // The yes was for the converter in the question, not for whatever
    // answers there now.
    const CReadConverter asked{found.port, found.deviceVersion, found.loaderVersion, found.device};
    if (!SameConverter(asked, r.read.deviceVersion, r.read.loaderVersion, r.read.device)) {
        m_Reporter.Report(DeviceMessages::AppCaption(),
                          DeviceMessages::ConverterChangedAgain(found.port),
                          CReporter::Kind::Error);
        return false;
    }
    TakeRead(r.read);
    m_View.ShowStage(1);
    // The page's values stay; the converter's own bytes are its own, and the
    // page now offers what this converter permits and marks what a write
    // would change in it.
    MergeDeviceData(m_App.m_ParamWork, r.read.device);
    m_App.DeriveSensorIndex();
    m_View.RefreshPage();
    return m_View.SavePage() && m_View.CheckPage();
}
