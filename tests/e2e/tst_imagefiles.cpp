// Page 2's image files and change marks, in the real window against dravo-sim.

#include "WizardRig.h"
#include "model/ImageDiff.h"
#include "support/Controls.h"
#include "support/ImageBytes.h"
#include "support/ModalDialogs.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "ui/DlgHistory.h"
#include "ui/ImageFileDialogs.h"
#include "ui/MyEdit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Gives the file dialog `path` and accepts, as the dialog's own button does
// (QFileDialog's accept() is protected). A dialog that turns the answer down
// is asked again a little later, and one that never takes it is closed with a
// failure instead of leaving the test hanging in its exec().
void AnswerFileDialog(const QPointer<QFileDialog>& dlg, const QString& path, int triesLeft)
{
    if (!dlg || !dlg->isVisible())
        return;
    dlg->selectFile(path);
    // selectFile() leaves the name field as it is while the field has the
    // focus, which it gets whenever the dialog is active: type it there too.
    if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    static_cast<QDialog*>(dlg.data())->accept();
    if (!dlg || !dlg->isVisible())
        return;
    if (triesLeft > 0) {
        QTimer::singleShot(50, dlg,
                           [dlg, path, triesLeft] { AnswerFileDialog(dlg, path, triesLeft - 1); });
        return;
    }
    dlg->reject();
    QTest::qFail(qPrintable(QStringLiteral("the file dialog did not take %1").arg(path)), __FILE__,
                 __LINE__);
}

// Answers the next file dialog with `path`.
void ChooseFile(const QString& path)
{
    OnModal<QFileDialog>([path](QFileDialog* dlg) { AnswerFileDialog(dlg, path, 100); });
}

// Replaces a field's text as a user does: select all, type.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    for (QChar ch : text)
        QTest::keyClick(edit, ch.toLatin1());
}

bool Marked(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w); label && !w->font().bold())
        return label->foregroundRole() == QPalette::Highlight;
    return w->font().bold();
}

// The caption left of a field in the page's grid.
QLabel* CaptionOf(CPage2* page, const QString& text)
{
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->text() == text)
            return l;
    return nullptr;
}

} // namespace

class TestImageFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Config;

private slots:
    void initTestCase()
    {
        // The remembered folder goes into a settings file of the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Config.path()));
    }

    void saveThenOpenOnAnotherConverter()
    {
        Rig rig;
        rig.AddSim(QStringLiteral("a"), {QStringLiteral("--serial"), QStringLiteral("1")});
        rig.AddSim(QStringLiteral("b"),
                   {QStringLiteral("--serial"), QStringLiteral("2"), QStringLiteral("--sensor"),
                    QStringLiteral("0"), QStringLiteral("--mode-min"), QStringLiteral("5")});
        CDravoDlg& w = rig.StartWizard();
        CPage2* page = Control<CPage2>(w, "m_Page2");
        QVERIFY(ReadFrom(rig, QStringLiteral("a")));
        Retype(Control<CMyEdit>(page, "m_edLpfTime"), QStringLiteral("7.5"));
        Retype(Control<CMyEdit>(page, "m_edDacAlarm"), QStringLiteral("3.5"));

        // Saved: the page's values after its exchange, a's own bytes included.
        const QString file = rig.dir.filePath(QStringLiteral("files/conf.img"));
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        ChooseFile(file);
        Control<QAction>(page, "m_actSave")->trigger();
        QVERIFY2(rig.reporter.messages.isEmpty(), qPrintable(rig.reporter.Texts().join('\n')));
        const CParamDravo saved = ImageFromFile(file);
        QCOMPARE(saved.LpfTimeConst(), 7.5f);
        QCOMPARE(saved.DacAlarm(), 3.5f);
        QCOMPARE(Bytes(saved), Bytes(rig.app->m_ParamWork));
        QCOMPARE(QFileInfo(file).size(), qint64(CParamDravo::Size));
        QCOMPARE(ImageFileDialogs::LastFolder(), QFileInfo(file).absolutePath());

        // Opened on b: everything from the file but b's own bytes.
        QVERIFY(ReadFrom(rig, QStringLiteral("b")));
        const CParamDravo b = ImageFromFile(rig.ImagePath("b"));
        ChooseFile(file);
        Control<QAction>(page, "m_actOpen")->trigger();
        QVERIFY2(rig.reporter.messages.isEmpty(), qPrintable(rig.reporter.Texts().join('\n')));
        CParamDravo expected = saved;
        MergeDeviceData(expected, b);
        QCOMPARE(Bytes(rig.app->m_ParamWork), Bytes(expected));
        QVERIFY(expected.m_Data != saved.m_Data); // the units really differ
        QCOMPARE(rig.app->m_SensorIndex, 7);
        QCOMPARE(Control<QLabel>(page, "m_stSensorName")->text(), rig.app->m_Sensors[7].Name);
        QCOMPARE(Control<CMyEdit>(page, "m_edLpfTime")->text(), QStringLiteral("7.5"));
        QVERIFY(page->m_ChangedCount > 2);

        // And written: b holds it, its own bytes untouched.
        w.OnOK();
        QVERIFY(rig.InStage1());
        QCOMPARE(Bytes(ImageFromFile(rig.ImagePath("b"))), Bytes(expected));
    }

    // A refused file changes nothing: not the image, not the typed text.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("what");
        CParamDravo good;
        QVERIFY(good.m_Data.size() == CParamDravo::Size);
        QTest::newRow("600 bytes") << QByteArray(600, '\0') << true << QStringLiteral("600");
        QTest::newRow("100 bytes") << QByteArray(100, '\0') << true << QStringLiteral("100");
        QTest::newRow("missing") << QByteArray() << false << QStringLiteral("Невозможно открыть");
        CParamDravo unknown;
        unknown.SetSensorClass(9);
        unknown.SetSensorType(9);
        QTest::newRow("unknown sensor") << Bytes(unknown) << true << QStringLiteral("каталоге");
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, create);
        QFETCH(QString, what);
        Rig rig;
        rig.AddSim(QStringLiteral("a"));
        CDravoDlg& w = rig.StartWizard();
        QVERIFY(ReadFrom(rig, QStringLiteral("a")));
        CPage2* page = Control<CPage2>(w, "m_Page2");
        Retype(Control<CMyEdit>(page, "m_edRangeHigh"), QStringLiteral("999"));
        const CParamDravo work = rig.app->m_ParamWork;
        const int sensor = rig.app->m_SensorIndex;
        const QString path = rig.dir.filePath(QStringLiteral("x.img"));
        if (create)
            WriteAll(path, bytes);

        QVERIFY(!page->OpenImageFile(path));
        QCOMPARE(rig.reporter.messages.size(), 1);
        QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Error);
        const QString text = rig.reporter.messages[0].text;
        QVERIFY2(text.contains(path) && text.contains(what), qPrintable(text));
        QCOMPARE(Bytes(rig.app->m_ParamWork), Bytes(work));
        QCOMPARE(rig.app->m_SensorIndex, sensor);
        QCOMPARE(Control<CMyEdit>(page, "m_edRangeHigh")->text(), QStringLiteral("999"));
        QCOMPARE(page->m_ChangedCount, 1);
    }

    // Restoring a unit to an earlier copy: История..., Загрузить, Записать.
    void historyRestoresAnEarlierImage()
    {
        Rig rig;
        rig.AddSim(QStringLiteral("a"));
        CDravoDlg& w = rig.StartWizard();
        QVERIFY(ReadFrom(rig, QStringLiteral("a")));
        const QByteArray original = Bytes(ImageFromFile(rig.ImagePath("a")));
        CPage2* page = Control<CPage2>(w, "m_Page2");
        Retype(Control<CMyEdit>(page, "m_edLpfTime"), QStringLiteral("7.5"));
        Retype(Control<CMyEdit>(page, "m_edDacAlarm"), QStringLiteral("3.5"));
        w.OnOK(); // written and proved
        QVERIFY(rig.InStage1());
        QVERIFY(Bytes(ImageFromFile(rig.ImagePath("a"))) != original);
        QVERIFY(ReadFrom(rig, QStringLiteral("a")));
        rig.reporter.messages.clear();

        // Newest first: written (the read since found the same bytes and kept
        // no copy of its own, only its time), read at first.
        OnModal<CDlgHistory>([&](CDlgHistory* dlg) {
            QTreeWidget* list = Control<QTreeWidget>(dlg, "m_lstCopies");
            // The store is asked off the window's thread: the list comes after.
            QTRY_COMPARE(list->topLevelItemCount(), 2);
            QVERIFY(Control<QLabel>(dlg, "m_stEmpty")->isHidden());
            QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("записана"));
            QVERIFY(!list->topLevelItem(0)->text(2).isEmpty());
            QTreeWidgetItem* first = list->topLevelItem(1);
            QCOMPARE(first->text(1), QStringLiteral("прочитана"));
            QCOMPARE(first->text(2), QString());
            QCOMPARE(first->text(3), rig.app->m_Sensors[7].Name);
            // Loading it would change the two values edited since.
            QCOMPARE(first->text(4), QStringLiteral("2"));
            QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("0"));
            list->setCurrentItem(first);
            QTest::mouseClick(Control<QPushButton>(dlg, "m_btnLoad"), Qt::LeftButton);
        });
        Control<QAction>(page, "m_actHistory")->trigger();
        QVERIFY2(rig.reporter.messages.isEmpty(), qPrintable(rig.reporter.Texts().join('\n')));
        QCOMPARE(page->m_ChangedCount, 2);
        QCOMPARE(Bytes(rig.app->m_ParamWork), original);

        w.OnOK();
        QVERIFY(rig.InStage1());
        QCOMPARE(Bytes(ImageFromFile(rig.ImagePath("a"))), original);
    }

    void marksFollowEditsTemplatesFilesAndCalibration()
    {
        Rig rig;
        rig.AddSim(QStringLiteral("a"));
        CDravoDlg& w = rig.StartWizard();
        QVERIFY(ReadFrom(rig, QStringLiteral("a")));
        CPage2* page = Control<CPage2>(w, "m_Page2");
        const CParamDravo device = rig.app->m_ParamDevice;
        QLabel* rangeCaption = CaptionOf(page, QStringLiteral("Границы преобразования:"));
        QVERIFY(rangeCaption);
        QCOMPARE(page->m_ChangedCount, 0);
        QCOMPARE(Control<QLabel>(page, "m_stChanges")->text(), QStringLiteral("Изменений нет"));
        QVERIFY(!Marked(rangeCaption) && !Marked(Control<CMyEdit>(page, "m_edRangeHigh")));

        // One edit: one value, its field and caption marked with the converter's value.
        const QString old = Control<CMyEdit>(page, "m_edRangeHigh")->text();
        Retype(Control<CMyEdit>(page, "m_edRangeHigh"), QStringLiteral("1000"));
        QCOMPARE(page->m_ChangedCount, 1);
        QCOMPARE(Control<QLabel>(page, "m_stChanges")->text(),
                 QStringLiteral("Изменено значений: 1"));
        QVERIFY(Marked(rangeCaption));
        QVERIFY(Marked(Control<CMyEdit>(page, "m_edRangeHigh")));
        QVERIFY(!Marked(Control<CMyEdit>(page, "m_edRangeLow")));
        // What the field accepts, then what the converter holds.
        QVERIFY2(Control<CMyEdit>(page, "m_edRangeHigh")
                     ->toolTip()
                     .endsWith(QStringLiteral("\nВ приборе: %1 °C").arg(old)),
                 qPrintable(Control<CMyEdit>(page, "m_edRangeHigh")->toolTip()));
        // Half-typed text that is no number yet counts as a change too.
        Retype(Control<CMyEdit>(page, "m_edRangeHigh"), QStringLiteral("-"));
        QCOMPARE(page->m_ChangedCount, 1);

        // Retyping the old value undoes it.
        Retype(Control<CMyEdit>(page, "m_edRangeHigh"), old);
        QCOMPARE(page->m_ChangedCount, 0);
        QCOMPARE(Control<QLabel>(page, "m_stChanges")->text(), QStringLiteral("Изменений нет"));
        QVERIFY(!Marked(rangeCaption) && !Marked(Control<CMyEdit>(page, "m_edRangeHigh")));
        QVERIFY(!Control<CMyEdit>(page, "m_edRangeHigh")
                     ->toolTip()
                     .contains(QStringLiteral("В приборе")));

        // A template load: the sensor and whatever came with it.
        OnModal<CDlgChangeSensor>([](CDlgChangeSensor* dlg) {
            Control<QComboBox>(dlg, "m_cbSensor")->setCurrentIndex(8);
            dlg->accept();
        });
        QTest::mouseClick(Control<QPushButton>(page, "m_btnChangeSensor"), Qt::LeftButton);
        QCOMPARE(rig.app->m_SensorIndex, 8);
        const QList<ImageDiff::PageValue> changed =
            ImageDiff::ChangedPageValues(rig.app->m_ParamWork, device);
        QVERIFY(changed.contains(ImageDiff::PageValue::Sensor));
        QCOMPARE(page->m_ChangedCount, int(changed.size()));
        QCOMPARE(Control<QLabel>(page, "m_stChanges")->text(),
                 QStringLiteral("Изменено значений: %1").arg(changed.size()));
        QVERIFY(Marked(Control<QLabel>(page, "m_stSensorName")));
        QCOMPARE(Control<QLabel>(page, "m_stSensorName")->toolTip(),
                 QStringLiteral("В приборе: %1").arg(rig.app->m_Sensors[7].Name));

        // Opening what the converter holds brings the count back to 0.
        const QString file = rig.dir.filePath(QStringLiteral("device.img"));
        WriteAll(file, Bytes(device));
        QVERIFY(page->OpenImageFile(file));
        QCOMPARE(page->m_ChangedCount, 0);
        QVERIFY(!Marked(Control<QLabel>(page, "m_stSensorName")));

        // The calibration dialog: the converter has none, so both values are new.
        QVERIFY(!device.HasDacCalibration());
        OnModal<CDlgCalibrDAC>([](CDlgCalibrDAC* dlg) {
            QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(page, "m_btnCalibrDac"), Qt::LeftButton);
        QCOMPARE(page->m_ChangedCount, 2);
        QVERIFY(Marked(Control<QLabel>(page, "m_stCalLow")) &&
                Marked(Control<QLabel>(page, "m_stCalHigh")));
        QVERIFY(Marked(Control<QPushButton>(page, "m_btnCalibrDac")));
        QCOMPARE(Control<QLabel>(page, "m_stCalLow")->toolTip(),
                 QStringLiteral("В приборе: не задана"));
        QVERIFY(rig.reporter.messages.isEmpty());
    }
};

QTEST_MAIN(TestImageFiles)
#include "tst_imagefiles.moc"
