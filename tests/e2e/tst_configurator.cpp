// The configurator end to end: the wizard with its real link thread against
// dravo-sim on pseudo-terminals, messages recorded instead of shown.

#include "WizardRig.h"
#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/LinkWorker.h"
#include "store/BackupStore.h"
#include "support/Controls.h"
#include "ui/MyEdit.h"
#include "wizard/LinkRunner.h"
#include "wizard/Pictures.h"
#include "wizard/TitlePage.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Drives the real wizard against simulated converters and compares what the user would see with
// what ended up in a simulator's image file. A test builds its own Rig, adds simulators and starts
// the wizard, whose startup search is over when StartWizard returns. OnOK then depends on the
// stage: from stage 1 it reads the chosen converter and opens stage 2, from stage 2 it writes the
// edited image and goes back to stage 1. It returns after the link operation has ended, so checks
// follow at once, while real plugging and unplugging is noticed later and has to be waited for.
class TestConfigurator : public QObject
{
    Q_OBJECT

private slots:
    void startupSearchFindsTheConverter();
    void nextReadsAndShowsStage2();
    void nextFailures_data();
    void nextFailures();
    void writeSendsTheEditedImageWithTheDeviceBytes();
    void writeGoesToThePortThatWasRead();
    void rejectedWriteStaysInStage2();
    void removalInStage2SearchesAndKeepsThePage();
    void notificationsDuringAnOperationGiveOneSearchAfterIt();
    void exitDuringAWriteWaitsForIt();
    void screenshots();
};

void TestConfigurator::startupSearchFindsTheConverter()
{
    Rig rig;
    // The silent simulator still has a port in the folder, so it must be listed, but it must not
    // be chosen. Putting it first shows that the choice follows the answer and not the position:
    // the list is a, b and the selection lands on b.
    rig.AddSim(QStringLiteral("a"), {QStringLiteral("--silent")});
    rig.AddSim(QStringLiteral("b"), {QStringLiteral("--device-version"), QStringLiteral("300")});
    CDravoDlg& w = rig.StartWizard();

    // Both listed in search order, the one that answered chosen.
    QCOMPARE(rig.Status(),
             QStringLiteral("Прибор обнаружен. Порт подключения: %1").arg(rig.PortPath("b")));
    QCOMPARE(rig.LinkText(), kConnected);
    QCOMPARE(w.m_LinkPictureName, Pictures::kLinkOn);
    QCOMPARE(rig.app->m_Connected, quint8(1));
    QCOMPARE(rig.app->m_DeviceVersion, quint16(300));
    QCOMPARE(Control<QComboBox>(w, "m_cbPort")->count(), 2);
    QCOMPARE(Control<QComboBox>(w, "m_cbPort")->itemText(0), rig.PortPath("a"));
    QCOMPARE(Control<QComboBox>(w, "m_cbPort")->currentText(), rig.PortPath("b"));
    QVERIFY(rig.InStage1());
    QCOMPARE(Control<CTitlePage>(w, "m_Title")->Text(), CDravoDlg::StageTitles().at(0));
    QCOMPARE(Control<QPushButton>(w, "m_btnExit")->text(), QStringLiteral("Выход"));
    QVERIFY(w.isEnabled());
    QVERIFY(rig.reporter.messages.isEmpty());

    // Picking the silent port clears the flag, and the result line follows it.
    Control<QComboBox>(w, "m_cbPort")->setCurrentIndex(0);
    // Changing the combo box index from code is not a user's pick, so the handler is called by
    // hand after it.
    Control<CPage1>(w, "m_Page1")->OnSelEndOkPort();
    QCOMPARE(rig.LinkText(), kNotConnected);
    QCOMPARE(w.m_LinkPictureName, Pictures::kLinkOff);
    QCOMPARE(rig.Status(), QStringLiteral("На порту %1 прибор не отвечает; ответил на: %2")
                               .arg(rig.PortPath("a"), rig.PortPath("b")));
}

void TestConfigurator::nextReadsAndShowsStage2()
{
    Rig rig;
    rig.AddSim(QStringLiteral("a"));
    CDravoDlg& w = rig.StartWizard();
    // The expected image comes from the simulator's own file, not from the wizard, so the
    // comparison below does not check the wizard against itself.
    const CParamDravo device = ImageFromFile(rig.ImagePath("a"));

    w.OnOK();
    QVERIFY2(rig.reporter.messages.isEmpty(), qPrintable(rig.reporter.Texts().join('\n')));
    QVERIFY(rig.InStage2());
    QCOMPARE(Control<CTitlePage>(w, "m_Title")->Text(), CDravoDlg::StageTitles().at(1));
    // Which converter the page edits: its port and its fingerprint.
    QCOMPARE(Control<CTitlePage>(w, "m_Title")->Note(),
             QStringLiteral("прибор %1 · %2").arg(UnitFingerprint(device), rig.PortPath("a")));
    QCOMPARE(rig.LinkText(), kConnected);
    QVERIFY(rig.app->m_ParamDevice.m_Data == device.m_Data);
    // The edit shows six significant digits while the image holds a float, so the expected text is
    // rounded the same way: 12.345678 would appear as 12.3457.
    QCOMPARE(Control<CMyEdit>(w, "m_edRangeHigh")->text(),
             QString::number(double(device.RangeHigh()), 'g', 6));

    // Back asks nothing and returns to stage 1, still connected.
    w.OnBack();
    QVERIFY(rig.InStage1());
    QVERIFY(Control<CTitlePage>(w, "m_Title")->Note().isEmpty());
    QCOMPARE(rig.LinkText(), kConnected);
    QVERIFY(rig.reporter.messages.isEmpty());
}

void TestConfigurator::nextFailures_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<bool>("vanishedPort");
    QTest::addColumn<QString>("message");
    // A port that is not there is not found (message A, "faulty or busy",
    // is for a port that another program holds: e2e.tst_portstates).
    QTest::newRow("A: port cannot be opened")
        << QStringList{} << true
        << QStringLiteral("Ошибка открытия порта!\nПорт @GONE@ не найден.");
    QTest::newRow("B: silent converter")
        << QStringList{QStringLiteral("--silent")} << false << DeviceMessages::VersionsFailed();
    QTest::newRow("C: versions but no image") << QStringList{QStringLiteral("--mute-reads")}
                                              << false << DeviceMessages::ImageReadFailed();
}

void TestConfigurator::nextFailures()
{
    QFETCH(QStringList, simArgs);
    QFETCH(bool, vanishedPort);
    QFETCH(QString, message);
    Rig rig;
    rig.AddSim(QStringLiteral("a"), simArgs);
    CDravoDlg& w = rig.StartWizard();
    if (vanishedPort) {
        // A port that went away between the search and Next.
        Control<QComboBox>(w, "m_cbPort")->addItem(rig.PortPath("gone"));
        Control<QComboBox>(w, "m_cbPort")
            ->setCurrentIndex(Control<QComboBox>(w, "m_cbPort")->count() - 1);
    }

    w.OnOK();
    message.replace(QStringLiteral("@GONE@"), rig.PortPath("gone"));
    QCOMPARE(rig.reporter.Texts(), QStringList{message});
    QCOMPARE(rig.reporter.messages[0].caption, QStringLiteral("Конфигуратор Dravo"));
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Error);
    QVERIFY(rig.InStage1());
    QCOMPARE(rig.app->m_Connected, quint8(0));
    QCOMPARE(rig.LinkText(), kNotConnected);
    QCOMPARE(w.m_LinkPictureName, Pictures::kLinkOff);
    QVERIFY(w.isEnabled());
}

void TestConfigurator::writeSendsTheEditedImageWithTheDeviceBytes()
{
    Rig rig;
    rig.AddSim(QStringLiteral("a"));
    CDravoDlg& w = rig.StartWizard();
    w.OnOK();
    QVERIFY(rig.InStage2());
    // Taken after the read and before the write, because the simulator keeps its image in this
    // same file and the write will change it.
    const CParamDravo device = ImageFromFile(rig.ImagePath("a"));

    // The user's edit, and a working image whose device bytes went astray:
    // the write must put the converter's own back.
    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("2.5"));
    // Only the working image is spoiled; m_ParamDevice keeps the bytes as they were read. If the
    // 0xA5 filler were sent, the byte loop at the end would name the first wrong offset.
    for (int i = 0; i < CParamDravo::Size; ++i) {
        if (IsDeviceOwned(i))
            rig.app->m_ParamWork.m_Data[i] = 0xA5;
    }
    w.OnOK();

    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Information);
    QVERIFY(rig.InStage1());
    QCOMPARE(rig.LinkText(), kConnected);

    // Everything as read, but the edit.
    CParamDravo expected = device;
    // 2.5 is exact in binary floating point, so the typed text and this setter give identical
    // bytes and a byte by byte comparison is fair.
    expected.SetLpfTimeConst(2.5f);
    const CParamDravo written = ImageFromFile(rig.ImagePath("a"));
    for (int i = 0; i < CParamDravo::Size; ++i)
        QVERIFY2(written.m_Data[i] == expected.m_Data[i], qPrintable(QString("byte %1").arg(i)));
}

void TestConfigurator::writeGoesToThePortThatWasRead()
{
    // Two converters; the user reads the first. A search in stage 2 leaves
    // the port open on the last listed one, but the image (with the first
    // converter's own bytes) must not go there.
    Rig rig;
    rig.AddSim(QStringLiteral("a"), {QStringLiteral("--serial"), QStringLiteral("11")});
    rig.AddSim(QStringLiteral("b"), {QStringLiteral("--serial"), QStringLiteral("22")});
    CDravoDlg& w = rig.StartWizard();
    // Index 0 is port a, as the list keeps the search order. Without this pick the read would not
    // be from the first converter.
    Control<QComboBox>(w, "m_cbPort")->setCurrentIndex(0);
    Control<CPage1>(w, "m_Page1")->OnSelEndOkPort();
    w.OnOK();
    QVERIFY(rig.InStage2());
    w.OnDeviceChange(CDravoDlg::Notice::Arrived);
    // Proves the premise: the worker now has b open, so a write that simply used the open port
    // would go to the wrong converter.
    QCOMPARE(rig.wizard->m_Link->Worker().PortName(), rig.PortPath("b"));
    // Read after the search and before the write, so a difference found at the end can come only
    // from the write.
    const CParamDravo before = ImageFromFile(rig.ImagePath("b"));

    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("4"));
    w.OnOK();
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    QCOMPARE(ImageFromFile(rig.ImagePath("a")).LpfTimeConst(), 4.0f);
    QVERIFY(ImageFromFile(rig.ImagePath("b")).m_Data == before.m_Data);
}

void TestConfigurator::rejectedWriteStaysInStage2()
{
    Rig rig;
    // The simulator accepts the read but refuses block 5 of a write, and answers with the versions
    // 7 and 9 that the message must repeat.
    rig.AddSim(QStringLiteral("a"), {QStringLiteral("--reject-block"), QStringLiteral("5"),
                                     QStringLiteral("--reject-versions"), QStringLiteral("7,9")});
    CDravoDlg& w = rig.StartWizard();
    w.OnOK();
    QVERIFY(rig.InStage2());

    // One message: the converter's refusal with its versions, not a second
    // general one after it.
    w.OnOK();
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceOpsText::WriteRejected(7, 9)});
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Error);
    QVERIFY(rig.InStage2());
    // A refusal is still an answer, so the converter counts as connected and the user can stay on
    // the page.
    QCOMPARE(rig.LinkText(), kConnected);
    QVERIFY(w.isEnabled());
}

void TestConfigurator::removalInStage2SearchesAndKeepsThePage()
{
    Rig rig;
    CSimProcess& sim = rig.AddSim(QStringLiteral("a"));
    CDravoDlg& w = rig.StartWizard();
    w.OnOK();
    QVERIFY(rig.InStage2());

    sim.Stop(); // its link vanishes, as a converter's port does when unplugged
    QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), QStringLiteral("Прибор не обнаружен."), kHotplugWaitMs);
    // The status text can change before the operation is fully over, so the test also waits for
    // the link to be idle before it looks at the rest.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.wizard->m_Link->Busy(), kHotplugWaitMs);
    QCOMPARE(rig.LinkText(), kNotConnected);
    QCOMPARE(Control<QComboBox>(w, "m_cbPort")->count(), 0);
    QVERIFY(rig.InStage2());
    // The worker must let go of the vanished port, or it would still name a path that no longer
    // exists.
    QVERIFY(rig.wizard->m_Link->Worker().PortName().isEmpty());

    // A converter arriving is found again, still without leaving stage 2.
    rig.AddSim(QStringLiteral("b"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.LinkText(), kConnected, kHotplugWaitMs);
    QCOMPARE(rig.Status(),
             QStringLiteral("Прибор обнаружен. Порт подключения: %1").arg(rig.PortPath("b")));
    QVERIFY(rig.InStage2());
    QVERIFY(rig.reporter.messages.isEmpty());
}

void TestConfigurator::notificationsDuringAnOperationGiveOneSearchAfterIt()
{
    Rig rig;
    rig.AddSim(QStringLiteral("a"));
    CDravoDlg& w = rig.StartWizard();
    // The spy is attached after the startup search has ended, so it counts just the read and
    // whatever follows it.
    QSignalSpy done(&w.m_Link->Worker(), &CLinkWorker::finished);
    // Progress may be shown again, for the later search too. The counter lets the notices through
    // the first time only; otherwise the search would ask for another search.
    int shown = 0;
    connect(w.m_Link, &CLinkRunner::progressShown, &w, [&] {
        if (shown++ > 0)
            return;
        // Two notices while the read runs: held, then one search.
        w.OnDeviceChange(CDravoDlg::Notice::Arrived);
        w.OnDeviceChange(CDravoDlg::Notice::Removed);
        // A failed QVERIFY here leaves only the lambda, but the failure is still recorded against
        // the test.
        QVERIFY(!w.isEnabled());
    });
    w.OnOK();
    QVERIFY(rig.InStage2());
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, kHotplugWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!w.m_Link->Busy(), kHotplugWaitMs);
    // Counted again once the link is idle: a second notice turned into its own search would make
    // it 3.
    QCOMPARE(done.size(), 2);
    QCOMPARE(done[0][0].value<CLinkResult>().kind, CLinkRequest::Kind::OpenAndRead);
    QCOMPARE(done[1][0].value<CLinkResult>().kind, CLinkRequest::Kind::CloseAndSearch);
    QVERIFY(rig.InStage2());
    QCOMPARE(rig.LinkText(), kConnected);
}

void TestConfigurator::exitDuringAWriteWaitsForIt()
{
    Rig rig;
    rig.AddSim(QStringLiteral("a"));
    CDravoDlg& w = rig.StartWizard();
    QSignalSpy finished(&w, &QDialog::finished);
    w.OnOK();
    QVERIFY(rig.InStage2());
    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("7"));

    // Both ways out are tried while the write is running: closing the window and Cancel. Together
    // they must end the dialog once, which the count of finished signals checks below.
    connect(w.m_Link, &CLinkRunner::progressShown, &w, [&] {
        w.close();
        w.OnCancel();
    });
    w.OnOK();
    // The write ran to its end and was reported before the wizard ended.
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    QCOMPARE(ImageFromFile(rig.ImagePath("a")).LpfTimeConst(), 7.0f);
    // The dialog may end a little after OnOK returns, so this check lets the event loop run,
    // unlike the two above.
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!w.isVisible());
}

// Both stages of the window against a simulated converter, for a look.
void TestConfigurator::screenshots()
{
    const QString out = qEnvironmentVariable("DRAVO_SCREENSHOT_DIR");
    // QSKIP returns from the test, so no simulator or window is started when no folder is given.
    if (out.isEmpty())
        QSKIP("set DRAVO_SCREENSHOT_DIR to grab the window's stages");
    Rig rig;
    rig.AddSim(QStringLiteral("a"));
    CDravoDlg& w = rig.StartWizard();
    // The window has to be on screen before it is grabbed, so that the picture shows its final
    // layout.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(out + QStringLiteral("/stage1.png")));
    w.OnOK();
    QVERIFY(rig.InStage2());
    QVERIFY(w.grab().save(out + QStringLiteral("/stage2.png")));
}

// The tests create widgets, which need a QApplication; the guiless variant of this macro would not
// provide one.
QTEST_MAIN(TestConfigurator)
#include "tst_configurator.moc"
