#pragma once

#include "link/InterruptedWrite.h"
#include "link/WriteOutcome.h"
#include "model/ConverterIdentity.h"

#include <QCoreApplication>

#include <optional>

class CDravoApp;
class CReporter;
class IWizardLink;
class IWizardView;
struct CLinkResult;

// The wizard's roads without a widget: Next reads the converter on the
// chosen port into stage 2; Write runs the page's checks, then the core's
// road to the converter that was read (or, with the user's yes, to the one
// now in its place, read whole first), and tells how it ended. The window
// only shows and asks (IWizardView); the link thread does the exchanges
// (IWizardLink). The merge of the converter's own bytes happens once, in the
// road.
class CWizardFlow
{
    Q_DECLARE_TR_FUNCTIONS(CWizardFlow)

public:
    CWizardFlow(CDravoApp& app, CReporter& reporter, IWizardLink& link, IWizardView& view);

    int Stage() const { return m_Stage; }
    // The converter that stage 2's image was read from: Write goes to it and
    // to no other without the user's yes. A search in stage 2 leaves it be.
    const CReadConverter& ReadConverter() const { return m_Read; }
    // The converter read holds a write that did not end, and the user chose
    // to leave it as it is: stage 2 shows what it holds, and says so.
    bool HoldsInterruptedWrite() const { return m_Interrupted.has_value(); }

    // Stage 1, as at the start and after a write.
    void EnterStage1();
    // Stage 1: opens the chosen port and reads the converter into stage 2.
    void Next();
    // Stage 2: checks the page and writes; back to stage 1 once proved.
    void Write();
    // Stage 2 to stage 1, asking and keeping nothing.
    void Back();

private:
    void Fail(const QString& text, const QString& details = QString());
    // The application state takes the converter just read.
    void TakeRead(const CReadConverter& read);
    // Another converter answers where the one that was read was: only with
    // the user's yes, and once it has been read whole.
    bool TakeOtherConverter(const SafeWrite::Found& found);
    // How the write ended, in the window's words; true when it is over
    // (proved or failed), false when the road is to run again.
    bool ShowOutcome(const CLinkResult& result);
    // The working image through the road, to its end.
    void RunRoad();
    // Finish it, put the earlier settings back, or leave it as it is.
    void AskAboutInterruptedWrite(const CInterruptedWrite& interrupted);

    CDravoApp& m_App;
    CReporter& m_Reporter;
    IWizardLink& m_Link;
    IWizardView& m_View;
    int m_Stage = -1;
    CReadConverter m_Read;
    std::optional<CInterruptedWrite> m_Interrupted;
};
