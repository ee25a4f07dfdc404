// The converter vanishing in the middle of an operation, seen from the
// window: the simulator is killed outright (no hang-up of its own, its link
// left dangling), as a converter pulled out mid-transfer would be. The
// wizard must report the failed step, stay usable, and find the converter
// again when it comes back on the same path.

#include "WizardRig.h"
#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/LinkWorker.h"
#include "support/Controls.h"
#include "ui/MyEdit.h"
#include "wizard/LinkRunner.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A failed exchange on a vanished line ends at once; the retries' time-outs
// are the worst case, and far below this.
constexpr int kOperationWaitMs = 60000;

// The converter that is pulled out answers each request this late, so that
// the rest of a transfer takes seconds: the window has that long to see the
// progress and kill it mid-transfer, even on a loaded machine.
const QStringList kSlowReplies{QStringLiteral("--turnaround"), QStringLiteral("40")};

const QString kNotFound = QStringLiteral("Прибор не обнаружен.");

// Kills `sim` once the operation showing `text` has got `blocks` blocks
// through, so that the kill lands in the middle of the transfer whatever the
// machine's speed.
void KillDuring(CDravoDlg& w, CSimProcess& sim, const QString& text, int blocks)
{
    auto current = std::make_shared<QString>();
    auto done = std::make_shared<bool>(false);
    CLinkWorker& worker = w.m_Link->Worker();
    QObject::connect(&worker, &CLinkWorker::progressBegin, &w,
                     [current](const QString& t, int, int) { *current = t; });
    QObject::connect(&worker, &CLinkWorker::progressPos, &w, [=, &sim](int pos) {
        if (*done || *current != text || pos < blocks)
            return;
        *done = true;
        sim.Kill();
    });
}

// The window when no operation runs and none is waiting: enabled, its
// buttons usable.
bool Idle(const Rig& rig)
{
    return !rig.wizard->m_Link->Busy() && rig.wizard->isEnabled() &&
           Control<QPushButton>(rig.wizard, "m_btnNext")->isEnabled() &&
           Control<QPushButton>(rig.wizard, "m_btnExit")->isEnabled();
}

} // namespace

class TestVanishing : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileReadingTheImage();
    void killedWhileWriting();
    void pulledBeforeWrite();
};

void TestVanishing::killedWhileReadingTheImage()
{
    Rig rig;
    CSimProcess& sim = rig.AddSim(QStringLiteral("a"), kSlowReplies);
    CDravoDlg& w = rig.StartWizard();
    QCOMPARE(rig.LinkText(), kConnected);
    KillDuring(w, sim, DeviceOpsText::ReadingImage(), 8);

    // Posted, so that a hang shows as a failed wait rather than a stuck test.
    QTimer::singleShot(0, &w, &CDravoDlg::OnOK);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.reporter.messages.isEmpty(), kOperationWaitMs);
    QVERIFY2(rig.reporter.Texts() == QStringList{DeviceMessages::ImageReadFailed()} ||
                 rig.reporter.Texts() == QStringList{DeviceMessages::VersionsFailed()},
             qPrintable(rig.reporter.Texts().join('\n')));
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Error);
    QVERIFY(rig.InStage1());
    QCOMPARE(rig.app->m_Connected, quint8(0));
    QCOMPARE(rig.LinkText(), kNotConnected);

    // The vanished port is noticed and searched for: the page no longer
    // names it, and the dead line is not kept open.
    QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), kNotFound, kHotplugWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Idle(rig), kHotplugWaitMs);
    QCOMPARE(Control<QComboBox>(w, "m_cbPort")->count(), 0);
    QVERIFY(rig.wizard->m_Link->Worker().PortName().isEmpty());
    QVERIFY(rig.InStage1());

    // Back on the same path: found again, and Next reads it.
    rig.AddSim(QStringLiteral("a"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.LinkText(), kConnected, kHotplugWaitMs);
    QCOMPARE(rig.Status(), FoundText(rig.PortPath("a")));
    QTRY_VERIFY_WITH_TIMEOUT(Idle(rig), kHotplugWaitMs);
    rig.reporter.messages.clear();
    w.OnOK();
    QVERIFY2(rig.reporter.messages.isEmpty(), qPrintable(rig.reporter.Texts().join('\n')));
    QVERIFY(rig.InStage2());
    QVERIFY(rig.app->m_ParamDevice.m_Data == ImageFromFile(rig.ImagePath("a")).m_Data);
}

void TestVanishing::killedWhileWriting()
{
    Rig rig;
    CSimProcess& sim = rig.AddSim(QStringLiteral("a"), kSlowReplies);
    CDravoDlg& w = rig.StartWizard();
    w.OnOK();
    QVERIFY(rig.InStage2());
    QVERIFY(rig.reporter.messages.isEmpty());
    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("3"));
    KillDuring(w, sim, DeviceOpsText::WritingImage(), 8);

    QTimer::singleShot(0, &w, &CDravoDlg::OnOK);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.reporter.messages.isEmpty(), kOperationWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Idle(rig), kHotplugWaitMs);
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::ImageWriteFailed()});
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Error);
    // The details say that the converter is now half written, not the
    // generic causes alone.
    QVERIFY2(rig.reporter.messages[0].details.contains(QStringLiteral("Записано блоков: ")) &&
                 rig.reporter.messages[0].details.contains(QStringLiteral("повторите запись")),
             qPrintable(rig.reporter.messages[0].details));
    QVERIFY(rig.InStage2());

    // Back at once, before the poll may have seen the dangling link: the
    // replaced link alone must bring a search that finds it.
    // The page still shows the search from before the kill, so what counts
    // is a search that ran since and found it.
    QSignalSpy done(&w.m_Link->Worker(), &CLinkWorker::finished);
    rig.AddSim(QStringLiteral("a"));
    const auto foundAgain = [&] {
        for (const QList<QVariant>& args : done) {
            const CLinkResult r = args[0].value<CLinkResult>();
            if (r.kind != CLinkRequest::Kind::Write && r.kind != CLinkRequest::Kind::OpenAndRead &&
                r.search.connected)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(foundAgain() && Idle(rig), kHotplugWaitMs);
    QCOMPARE(rig.Status(), FoundText(rig.PortPath("a")));
    QCOMPARE(rig.LinkText(), kConnected);
    QVERIFY(rig.InStage2());
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::ImageWriteFailed()});

    // Write and Next work on the new line.
    rig.reporter.messages.clear();
    w.OnOK();
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    QVERIFY(rig.InStage1());
    QCOMPARE(ImageFromFile(rig.ImagePath("a")).LpfTimeConst(), 3.0f);
    rig.reporter.messages.clear();
    w.OnOK();
    QVERIFY2(rig.reporter.messages.isEmpty(), qPrintable(rig.reporter.Texts().join('\n')));
    QVERIFY(rig.InStage2());
}

// Pulled out between reading and Write: the message says what the line saw
// and that nothing was written, and the indicator stops saying connected.
void TestVanishing::pulledBeforeWrite()
{
    Rig rig;
    CSimProcess& sim = rig.AddSim(QStringLiteral("a"));
    CDravoDlg& w = rig.StartWizard();
    w.OnOK();
    QVERIFY(rig.InStage2());
    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("3"));
    sim.Kill();

    w.OnOK();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.reporter.messages.isEmpty(), kOperationWaitMs);
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::ImageWriteFailed()});
    const QString details = rig.reporter.messages[0].details;
    QVERIFY2(details.contains(QStringLiteral("Ничего не записано.")), qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral("исчез")), qPrintable(details));
    QCOMPARE(rig.LinkText(), kNotConnected);
    QVERIFY(rig.InStage2());
}

QTEST_MAIN(TestVanishing)
#include "tst_vanishing.moc"
