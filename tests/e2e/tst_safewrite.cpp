// Write from the window end to end: it goes only into the converter that was
// read (or, on the user's yes, into the one now in its place), is proved by
// reading back, and leaves a copy of every image read or written.

#include "WizardRig.h"
#include "link/DeviceMessages.h"
#include "link/HotplugWatcher.h"
#include "model/ParamRules.h"
#include "store/BackupStore.h"
#include "support/Controls.h"
#include "ui/MyEdit.h"
#include "wizard/TitlePage.h"

#include <QFile>
#include <QTest>

namespace {

const QString kSerial = QStringLiteral("--serial");

// The image the window sends after the user typed `lpf` into an untouched
// page of `read`: the fields left alone keep their exact bytes.
CParamDravo AsWritten(const CParamDravo& read, float lpf)
{
    CParamDravo expected = read;
    expected.SetLpfTimeConst(lpf);
    return expected;
}

// Converter A read in stage 2, then A taken off the cable and B put on the
// same path, without any event.
struct SwapRig : Rig
{
    CParamDravo a;
    CParamDravo bBefore;

    bool Swap(const QStringList& bArgs)
    {
        AddSim(QStringLiteral("a"), {kSerial, QStringLiteral("11")});
        CDravoDlg& w = StartWizard();
        w.OnOK();
        if (!InStage2())
            return false;
        a = ImageFromFile(ImagePath("a"));
        w.m_Hotplug->blockSignals(true);
        sims.front()->Stop();
        AddSimOn(QStringLiteral("a"), QStringLiteral("b"),
                 QStringList{kSerial, QStringLiteral("22")} + bArgs);
        bBefore = ImageFromFile(ImagePath("b"));
        return bBefore.m_Data[0] != a.m_Data[0];
    }
};

} // namespace

class TestSafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void otherConverterOnTheReadPort_data();
    void otherConverterOnTheReadPort();
    void otherConverterWithoutTheDacMode();
    void sameConverterOnAnotherPort();
    void searchInStage2KeepsTheSeal();
    void blockAcknowledgedButNotStored();
    void copiesOfReadAndWrittenImages();
    void copyThatCannotBeKeptOnlyWarns();
};

void TestSafeWrite::otherConverterOnTheReadPort_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Нет") << false;
    QTest::newRow("Да") << true;
}

void TestSafeWrite::otherConverterOnTheReadPort()
{
    QFETCH(bool, yes);
    SwapRig rig;
    QVERIFY(rig.Swap({}));
    CDravoDlg& w = *rig.wizard;
    rig.reporter.answer = yes;
    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("7.25"));
    w.OnOK();

    QCOMPARE(rig.reporter.questions.size(), 1);
    QCOMPARE(rig.reporter.questions[0].text,
             DeviceMessages::OtherConverterQuestion(rig.PortPath("a"), UnitFingerprint(rig.a),
                                                    UnitFingerprint(rig.bBefore), 258, 5));
    const CParamDravo bAfter = ImageFromFile(rig.ImagePath("b"));
    if (!yes) {
        QVERIFY(rig.reporter.messages.isEmpty());
        QVERIFY(bAfter.m_Data == rig.bBefore.m_Data);
        QVERIFY(rig.InStage2());
        QVERIFY(w.ReadConverter().device == rig.a);
        QCOMPARE(Control<CMyEdit>(w, "m_edLpfTime")->text(), QStringLiteral("7.25"));
        return;
    }
    // B keeps its own bytes and gets the rest; the read-back proved it.
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    CParamDravo expected = AsWritten(rig.a, 7.25f);
    MergeDeviceData(expected, rig.bBefore);
    for (int i = 0; i < CParamDravo::Size; ++i)
        QVERIFY2(bAfter.m_Data[i] == expected.m_Data[i], qPrintable(QString("byte %1").arg(i)));
    QVERIFY(rig.InStage1());
    QVERIFY(ImageFromFile(rig.ImagePath("a")).m_Data == rig.a.m_Data);
}

void TestSafeWrite::otherConverterWithoutTheDacMode()
{
    // A is in DAC mode 5, which B (0-5 V .. -10..+10 V, holding 0-5 V) does
    // not permit. "Да" reads B whole first: the page, its marks and its
    // checks then belong to B, and no later Write puts mode 5 into it.
    SwapRig rig;
    QVERIFY(rig.Swap({QStringLiteral("--mode-max"), QStringLiteral("3")}));
    CDravoDlg& w = *rig.wizard;
    QCOMPARE(rig.a.DacMode(), quint8(5));
    QCOMPARE(rig.bBefore.DacMode(), quint8(0));
    rig.reporter.answer = true;
    w.OnOK();
    QCOMPARE(rig.reporter.questions.size(), 1);
    QCOMPARE(rig.reporter.messages.size(), 1);
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Warning);
    QVERIFY(rig.reporter.messages[0].text.contains(QStringLiteral("Режим работы ЦАП")));
    QVERIFY(ImageFromFile(rig.ImagePath("b")).m_Data == rig.bBefore.m_Data);
    QVERIFY(rig.InStage2());
    // The page offers what B permits, and B's whole image is the converter's.
    QCOMPARE(Control<QComboBox>(w, "m_cbDacMode")->count(),
             ParamRules::OfferedDacModes(0, 3).size());
    QVERIFY(rig.app->m_ParamDevice == rig.bBefore);
    QVERIFY(w.ReadConverter().device == rig.bBefore);
    // The header names the converter now edited.
    QVERIFY(Control<CTitlePage>(w, "m_Title")->Note().contains(UnitFingerprint(rig.bBefore)));
    // A copy of B as it was, before anything could be written into it.
    const QList<CBackupStore::Entry> copies =
        CBackupStore(rig.app->m_BackupDir).List(UnitFingerprint(rig.bBefore));
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies[0].origin, CBackupStore::Origin::Read);
    QVERIFY(ImageFromFile(copies[0].path) == rig.bBefore);

    // Write again, the list still without a choice: refused again, B as it was.
    rig.reporter.messages.clear();
    w.OnOK();
    QCOMPARE(rig.reporter.questions.size(), 1);
    QCOMPARE(rig.reporter.messages.size(), 1);
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Warning);
    QVERIFY(ImageFromFile(rig.ImagePath("b")).m_Data == rig.bBefore.m_Data);
    QVERIFY(rig.InStage2());

    // A mode B offers goes through, into B.
    rig.reporter.messages.clear();
    auto* modes = Control<QComboBox>(w, "m_cbDacMode");
    modes->setCurrentIndex(1);
    Control<CPage2>(w, "m_Page2")->OnSelEndOkDacMode();
    w.OnOK();
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    const CParamDravo bAfter = ImageFromFile(rig.ImagePath("b"));
    QCOMPARE(bAfter.DacMode(), quint8(1));
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i))
            QCOMPARE(bAfter.m_Data[i], rig.bBefore.m_Data[i]);
}

void TestSafeWrite::sameConverterOnAnotherPort()
{
    // The adapter came back under another name: the write follows the unit.
    Rig rig;
    rig.AddSim(QStringLiteral("a"), {kSerial, QStringLiteral("11")});
    CDravoDlg& w = rig.StartWizard();
    w.OnOK();
    QVERIFY(rig.InStage2());
    const CParamDravo a = ImageFromFile(rig.ImagePath("a"));
    w.m_Hotplug->blockSignals(true);
    rig.sims.front()->Stop();
    rig.AddSimOn(QStringLiteral("c"), QStringLiteral("c"), {kSerial, QStringLiteral("11")});
    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("7.25"));
    w.OnOK();
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    QVERIFY(rig.reporter.questions.isEmpty());
    QCOMPARE(w.ReadConverter().port, rig.PortPath("c"));
    const CParamDravo c = ImageFromFile(rig.ImagePath("c"));
    QCOMPARE(c.LpfTimeConst(), 7.25f);
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i))
            QCOMPARE(c.m_Data[i], a.m_Data[i]);
}

void TestSafeWrite::searchInStage2KeepsTheSeal()
{
    // A search in stage 2 finds another converter with other versions; the
    // next Write is still sealed with those of the converter that was read.
    Rig rig;
    rig.AddSim(QStringLiteral("a"));
    rig.AddSim(QStringLiteral("b"), {QStringLiteral("--device-version"), QStringLiteral("300")});
    CDravoDlg& w = rig.StartWizard();
    Control<QComboBox>(w, "m_cbPort")->setCurrentIndex(0);
    Control<CPage1>(w, "m_Page1")->OnSelEndOkPort();
    w.OnOK();
    QVERIFY(rig.InStage2());
    w.OnDeviceChange(CDravoDlg::Notice::Arrived);
    QCOMPARE(rig.app->m_DeviceVersion, quint16(300));
    const CParamDravo b = ImageFromFile(rig.ImagePath("b"));

    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("4"));
    w.OnOK();
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    QCOMPARE(ImageFromFile(rig.ImagePath("a")).LpfTimeConst(), 4.0f);
    QVERIFY(ImageFromFile(rig.ImagePath("b")).m_Data == b.m_Data);
    QCOMPARE(rig.app->m_DeviceVersion, quint16(258));
}

void TestSafeWrite::blockAcknowledgedButNotStored()
{
    // Block 18 holds the filter's time constant.
    Rig rig;
    rig.AddSim(QStringLiteral("a"), {QStringLiteral("--unstored-block"), QStringLiteral("18")});
    CDravoDlg& w = rig.StartWizard();
    w.OnOK();
    QVERIFY(rig.InStage2());
    const CParamDravo before = ImageFromFile(rig.ImagePath("a"));
    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("7.25"));
    w.OnOK();

    QList<int> differ;
    const CParamDravo sent = AsWritten(before, 7.25f);
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (sent.m_Data[i] != before.m_Data[i])
            differ << i;
    QVERIFY(!differ.isEmpty());
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::ReadBackDiffers(differ)});
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Error);
    QVERIFY(rig.InStage2());
    QVERIFY(w.isEnabled());
    QVERIFY(!CBackupStore(rig.app->m_BackupDir).List(UnitFingerprint(before)).isEmpty());
    for (const CBackupStore::Entry& e :
         CBackupStore(rig.app->m_BackupDir).List(UnitFingerprint(before)))
        QCOMPARE(e.origin, CBackupStore::Origin::Read);
}

void TestSafeWrite::copiesOfReadAndWrittenImages()
{
    Rig rig;
    rig.AddSim(QStringLiteral("a"));
    CDravoDlg& w = rig.StartWizard();
    w.OnOK();
    QVERIFY(rig.InStage2());
    const CParamDravo read = ImageFromFile(rig.ImagePath("a"));
    const CBackupStore store(rig.app->m_BackupDir);
    const QString unit = UnitFingerprint(read);
    QCOMPARE(store.Units(), QStringList{unit});
    QList<CBackupStore::Entry> copies = store.List(unit);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies[0].origin, CBackupStore::Origin::Read);
    QVERIFY(ImageFromFile(copies[0].path).m_Data == read.m_Data);
    QVERIFY(copies[0].path.endsWith(QStringLiteral("-read.img")));

    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("7.25"));
    w.OnOK();
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    copies = store.List(unit);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies[1].origin, CBackupStore::Origin::Written);
    QVERIFY(copies[0].time <= copies[1].time);
    const CParamDravo written = ImageFromFile(rig.ImagePath("a"));
    QCOMPARE(written.LpfTimeConst(), 7.25f);
    QVERIFY(ImageFromFile(copies[1].path).m_Data == written.m_Data);
}

void TestSafeWrite::copyThatCannotBeKeptOnlyWarns()
{
    // A file where the folder should be fails even for root, as a read-only
    // or full disk does. The warning comes once a session while it lasts.
    Rig rig;
    rig.AddSim(QStringLiteral("a"));
    CDravoDlg& w = rig.StartWizard();
    QFile blocker(rig.dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.app->m_BackupDir = blocker.fileName() + QStringLiteral("/backups");

    w.OnOK();
    QVERIFY(rig.InStage2());
    QCOMPARE(rig.reporter.messages.size(), 1);
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Warning);
    QVERIFY(rig.reporter.messages[0].text.contains(blocker.fileName()));

    // Said once while the folder stays unwritable, not after every operation.
    rig.reporter.messages.clear();
    Control<CMyEdit>(w, "m_edLpfTime")->setText(QStringLiteral("7.25"));
    w.OnOK();
    QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::Written()});
    QVERIFY(rig.InStage1());
    QCOMPARE(ImageFromFile(rig.ImagePath("a")).LpfTimeConst(), 7.25f);

    // Once a copy is kept again, a later failure is news again.
    rig.app->m_BackupDir = rig.dir.filePath(QStringLiteral("backups"));
    rig.reporter.messages.clear();
    w.OnOK();
    QVERIFY(rig.InStage2());
    QVERIFY(rig.reporter.messages.isEmpty());
    rig.app->m_BackupDir = blocker.fileName() + QStringLiteral("/backups");
    w.OnBack();
    w.OnOK();
    QCOMPARE(rig.reporter.messages.size(), 1);
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Warning);
}

QTEST_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
