// The parameters page's exchange with the working image: what it shows and
// how, its lists and what a save puts back.

#include "model/ConverterIdentity.h"
#include "model/ParamRules.h"
#include "store/BackupStore.h"
#include "support/Controls.h"
#include "support/Recorders.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "ui/DlgHistory.h"
#include "ui/MyEdit.h"
#include "ui/ProgressDlg.h"
#include "ui/UiFixture.h"
#include "wizard/Page2.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The complete text reported for a field that holds no number. Tests compare it with the whole
// list of messages, so a second message of any sort fails them too.
const QString kNotANumber = QStringLiteral("Введите число.");

} // namespace

class TestPage2 : public QObject
{
    Q_OBJECT

private slots:
    void loadShowsImage();
    void texts();
    void tabOrder();
    void modeList_data();
    void modeList();
    void modeRule_data();
    void modeRule();
    void selectModeWritesImage();
    void selectModeWithUnreadableField();
    void coldJunctionAnyNonZero();
    void unsetCalibrationKeepsItsBytes();
    void showRefreshes();
    void enterAndEscapeStayInPage();
    void screenshots();
    void namesFromTheCatalogAreShownAsText();
};

void TestPage2::loadShowsImage()
{
    // The page keeps using the app and the reporter after it is built, so both are declared before
    // it. Locals are destroyed in reverse order, which makes the page go first.
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    QCOMPARE(Control<QLabel>(page, "m_stSensorName")->text(), f.app->m_Sensors[7].Name);
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeLow")->text(), QStringLiteral("0"));
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeHigh")->text(), QStringLiteral("1000"));
    QCOMPARE(Control<CMyEdit>(page, "m_edDacAlarm")->text(), QStringLiteral("20"));
    QCOMPARE(Control<CMyEdit>(page, "m_edFilterBand")->text(), QStringLiteral("2"));
    QCOMPARE(Control<CMyEdit>(page, "m_edLpfTime")->text(), QStringLiteral("1"));
    QCOMPARE(Control<QLabel>(page, "m_stCalLow")->text(), QStringLiteral("4"));
    QCOMPARE(Control<QLabel>(page, "m_stCalHigh")->text(), QStringLiteral("20"));
    QCOMPARE(Control<QComboBox>(page, "m_cbDacMode")->currentText(),
             QStringLiteral("Ток 4 - 20 мА"));
    QCOMPARE(Control<QComboBox>(page, "m_cbColdJunction")->currentText(),
             QStringLiteral("Не учитывать"));
    const QString unit = f.app->m_Sensors[7].Unit;
    QCOMPARE(Control<QLabel>(page, "m_stRangeLowUnit")->text(), unit);
    QCOMPARE(Control<QLabel>(page, "m_stRangeHighUnit")->text(), unit);
    QCOMPARE(Control<QLabel>(page, "m_stFilterBandUnit")->text(), unit);
    // Mode 5's output unit is the unit table's, Latin A included.
    QCOMPARE(Control<QLabel>(page, "m_stCalLowUnit")->text(),
             QStringLiteral("м") + QLatin1Char('A'));
    // The page is not shown in this test, so isVisible would be false for each label. isHidden
    // tells only whether the label itself was hidden.
    QVERIFY(!Control<QLabel>(page, "m_stCalLow")->isHidden());
    QVERIFY(reporter.messages.isEmpty());
}

void TestPage2::texts()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    QStringList labels;
    // Captions are looked up by text among all labels of the page, so moving one in the layout
    // does not break the test. The loop below passes the missing caption as the failure message.
    for (QLabel* l : page.findChildren<QLabel*>())
        labels << l->text();
    for (const char* t :
         {"Тип датчика:", "Границы преобразования:", "Значение выхода ЦАП при аварии:",
          "Режим работы ЦАП:", "Холодный спай:", "Полоса пикового фильтра:",
          "Постоянная времени НЧ-фильтра:", "сек.", "Калибровки ЦАП:"})
        QVERIFY2(labels.contains(QString::fromUtf8(t)), t);
    QCOMPARE(Control<QPushButton>(page, "m_btnChangeSensor")->text(),
             QStringLiteral("Изменить..."));
    QCOMPARE(Control<QPushButton>(page, "m_btnCalibrDac")->text(),
             QStringLiteral("Калибровка ЦАП..."));
    QCOMPARE(Control<QComboBox>(page, "m_cbColdJunction")->count(), 2);
    QCOMPARE(Control<QComboBox>(page, "m_cbColdJunction")->itemText(0),
             QStringLiteral("Не учитывать"));
    QCOMPARE(Control<QComboBox>(page, "m_cbColdJunction")->itemText(1),
             QStringLiteral("Учитывать"));
}

void TestPage2::tabOrder()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    const QList<QWidget*> expected{Control<CMyEdit>(page, "m_edRangeLow"),
                                   Control<CMyEdit>(page, "m_edRangeHigh"),
                                   Control<CMyEdit>(page, "m_edDacAlarm"),
                                   Control<QComboBox>(page, "m_cbDacMode"),
                                   Control<QComboBox>(page, "m_cbColdJunction"),
                                   Control<CMyEdit>(page, "m_edFilterBand"),
                                   Control<CMyEdit>(page, "m_edLpfTime"),
                                   Control<QPushButton>(page, "m_btnChangeSensor"),
                                   Control<QPushButton>(page, "m_btnCalibrDac"),
                                   Control<QPushButton>(page, "m_btnFile")};
    // The focus chain is a ring, so the walk starts at the first edit and ends when it comes round
    // to it again. It has to be a do-while, since the stop condition already holds before the
    // first step. The chain also holds widgets that Tab does not stop at, such as labels, and the
    // policy test leaves those out.
    QList<QWidget*> order;
    QWidget* w = Control<CMyEdit>(page, "m_edRangeLow");
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
        w = w->nextInFocusChain();
    } while (w != Control<CMyEdit>(page, "m_edRangeLow"));
    QCOMPARE(order, expected);
}

// Code 4 has no entry, so a list position is not a mode code. In the full list codes 0 to 3 sit at
// positions 0 to 3, but 5 and 6 sit at 4 and 5. That is why 4..6 gives the same two entries as
// 5..6. A minimum above the maximum gives an empty list, not an error.
void TestPage2::modeList_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("entries");
    const QString m0 = QStringLiteral("Униполярный 0 - 5 В");
    const QString m1 = QStringLiteral("Униполярный 0 - 10 В");
    const QString m2 = QStringLiteral("Биполярный -5 - +5 В");
    const QString m3 = QStringLiteral("Биполярный -10 - +10 В");
    const QString m5 = QStringLiteral("Ток 4 - 20 мА");
    const QString m6 = QStringLiteral("Ток 0 - 20 мА");
    QTest::newRow("0..6") << 0 << 6 << QStringList{m0, m1, m2, m3, m5, m6};
    QTest::newRow("5..6") << 5 << 6 << QStringList{m5, m6};
    QTest::newRow("0..3") << 0 << 3 << QStringList{m0, m1, m2, m3};
    QTest::newRow("4..6") << 4 << 6 << QStringList{m5, m6};
    QTest::newRow("min above max") << 6 << 0 << QStringList{};
}

void TestPage2::modeList()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QStringList, entries);
    UiFixture f;
    // The permitted range belongs in the image before the page is built, because the list is
    // filled from it during construction.
    f.app->m_ParamWork.SetDacModeMin(quint8(min));
    f.app->m_ParamWork.SetDacModeMax(quint8(max));
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    QStringList shown;
    for (int i = 0; i < Control<QComboBox>(page, "m_cbDacMode")->count(); ++i)
        shown << Control<QComboBox>(page, "m_cbDacMode")->itemText(i);
    QCOMPARE(shown, entries);
}

// What the page makes of codes that have no entry of their own. Codes 7 and 9 are shown as 6, and
// saving then stores 6, but only where the list offers 6. With a maximum of 5 nothing is selected
// for code 7, and the save leaves 7 in place. Code 4 is likewise kept, and it has no output unit.
void TestPage2::modeRule_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("outUnit");
    QTest::newRow("4: no selection, kept") << 6 << 4 << QString() << 4 << QString();
    QTest::newRow("7 as 6, saved as 6") << 6 << 7 << "Ток 0 - 20 мА" << 6 << "мА";
    QTest::newRow("7 outside 0..5: kept") << 5 << 7 << QString() << 7 << "мА";
    QTest::newRow("9 as 6") << 6 << 9 << "Ток 0 - 20 мА" << 6 << "мА";
    QTest::newRow("3") << 6 << 3 << "Биполярный -10 - +10 В" << 3 << "В";
}

void TestPage2::modeRule()
{
    QFETCH(int, max);
    QFETCH(int, mode);
    QFETCH(QString, shown);
    QFETCH(int, saved);
    QFETCH(QString, outUnit);
    UiFixture f;
    f.app->m_ParamWork.SetDacModeMax(quint8(max));
    f.app->m_ParamWork.SetDacMode(quint8(mode));
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    QCOMPARE(Control<QComboBox>(page, "m_cbDacMode")->currentText(), shown);
    // The unit is read before the save, so it is the one derived from the code as loaded: 7 gives
    // a current unit even in the row where the list has no selection.
    QCOMPARE(Control<QLabel>(page, "m_stCalLowUnit")->text(), outUnit);
    QVERIFY(page.SaveData());
    QCOMPARE(int(f.app->m_ParamWork.DacMode()), saved);
}

void TestPage2::selectModeWritesImage()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    // Showing the page and giving the list the focus lets the key act as a user's choice. Such a
    // choice reaches the image at once, without a call of SaveData.
    page.show();
    Control<QComboBox>(page, "m_cbDacMode")->setFocus();
    // From 5 (position 4) up to position 3: code 3, and the unit follows.
    QTest::keyClick(Control<QComboBox>(page, "m_cbDacMode"), Qt::Key_Up);
    QCOMPARE(int(f.app->m_ParamWork.DacMode()), 3);
    QCOMPARE(Control<QLabel>(page, "m_stCalLowUnit")->text(), QStringLiteral("В"));
    // Down from position 3 lands on position 4, which is code 5: the step passes over code 4.
    QTest::keyClick(Control<QComboBox>(page, "m_cbDacMode"), Qt::Key_Down);
    QCOMPARE(int(f.app->m_ParamWork.DacMode()), 5);
    QVERIFY(reporter.messages.isEmpty());
}

// Choosing a mode first saves the fields, so one unreadable field cancels the choice as a whole.
// The alarm field holds a lone minus, and the 7 typed for the filter time is discarded along with
// it although it is a number.
void TestPage2::selectModeWithUnreadableField()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    Control<CMyEdit>(page, "m_edDacAlarm")->setText(QStringLiteral("-"));
    Control<CMyEdit>(page, "m_edLpfTime")->setText(QStringLiteral("7"));
    Control<QComboBox>(page, "m_cbDacMode")->setFocus();
    QTest::keyClick(Control<QComboBox>(page, "m_cbDacMode"), Qt::Key_Up);
    QCOMPARE(reporter.Texts(), QStringList{kNotANumber});
    // Everything comes back from the image, the list included.
    QCOMPARE(int(f.app->m_ParamWork.DacMode()), 5);
    QCOMPARE(Control<QComboBox>(page, "m_cbDacMode")->currentText(),
             QStringLiteral("Ток 4 - 20 мА"));
    QCOMPARE(Control<CMyEdit>(page, "m_edDacAlarm")->text(), QStringLiteral("20"));
    QCOMPARE(Control<CMyEdit>(page, "m_edLpfTime")->text(), QStringLiteral("1"));
}

// The list has two entries, so 2 in the image is shown as the second one and saved as 1. Unlike
// the number fields, this one is brought to its plain value even though nobody touched it.
void TestPage2::coldJunctionAnyNonZero()
{
    UiFixture f;
    f.app->m_ParamWork.SetColdJunction(2);
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    QCOMPARE(Control<QComboBox>(page, "m_cbColdJunction")->currentText(),
             QStringLiteral("Учитывать"));
    QVERIFY(page.SaveData());
    QCOMPARE(int(f.app->m_ParamWork.ColdJunction()), 1);
}

// Each of the three raw patterns in the low value counts as no calibration. The labels disappear,
// but the button stays so that one can be made. The value is compared as raw bits, since a NaN
// would not equal itself as a float.
void TestPage2::unsetCalibrationKeepsItsBytes()
{
    for (quint32 bits : {0xFFFFFFFFu, 0xFF800001u, 0xF0000000u}) {
        UiFixture f;
        f.app->m_ParamWork.SetRaw32(CParamDravo::OffDacCalLow, bits);
        CRecordingReporter reporter;
        CPage2 page(*f.app, reporter);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 Control<QLabel>(page, "m_stCalCaption"), Control<QLabel>(page, "m_stCalLow"),
                 Control<QLabel>(page, "m_stCalLowUnit"), Control<QLabel>(page, "m_stCalHigh"),
                 Control<QLabel>(page, "m_stCalHighUnit")})
            QVERIFY(w->isHidden());
        QVERIFY(!Control<QPushButton>(page, "m_btnCalibrDac")->isHidden());
        // Repeated saves and loads have to leave both calibration values alone: the unset low one
        // bit for bit, and the high one at 20 although its label is hidden.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(page.SaveData());
            page.LoadData();
        }
        QCOMPARE(f.app->m_ParamWork.Raw32(CParamDravo::OffDacCalLow), bits);
        QCOMPARE(f.app->m_ParamWork.DacCalHigh(), 20.0f);
        QVERIFY(reporter.messages.isEmpty());
    }
}

void TestPage2::showRefreshes()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    page.hide();
    // A new image arrives while the page is hidden (as after a read).
    f.app->m_ParamWork.SetDacModeMin(5);
    f.app->m_ParamWork.SetRangeLow(3);
    // The image now has 3 and the field 8. Showing the page saves first, so 8 wins. Loading first
    // would have put 3 in the field and lost the edit.
    Control<CMyEdit>(page, "m_edRangeLow")->setText(QStringLiteral("8"));
    page.show();
    // The edit reached the image first, then the list was rebuilt and loaded.
    QCOMPARE(f.app->m_ParamWork.RangeLow(), 8.0f);
    QCOMPARE(Control<QComboBox>(page, "m_cbDacMode")->count(), 2);
    QCOMPARE(Control<QComboBox>(page, "m_cbDacMode")->currentText(),
             QStringLiteral("Ток 4 - 20 мА"));
}

void TestPage2::enterAndEscapeStayInPage()
{
    UiFixture f;
    CRecordingReporter reporter;
    QDialog host;
    auto* ok = new QPushButton(QStringLiteral("OK"), &host);
    // A default button is what Return triggers in a QDialog when the focused widget lets the key
    // pass. Its click would accept and close the host, so the test notices if the page lets Return
    // through.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &host, &QDialog::accept);
    auto* page = new CPage2(*f.app, reporter, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(page);
    layout->addWidget(ok);
    host.show();
    QApplication::setActiveWindow(&host);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    Control<CMyEdit>(page, "m_edLpfTime")->setFocus();
    QTest::keyClick(Control<CMyEdit>(page, "m_edLpfTime"), Qt::Key_Return);
    QVERIFY(host.isVisible());
    // The result is 0 for a rejected dialog as well as for one still open, so it counts only
    // together with the visibility check before it.
    QCOMPARE(host.result(), 0);
    QTest::keyClick(Control<CMyEdit>(page, "m_edLpfTime"), Qt::Key_Escape);
    QVERIFY(host.isVisible());
    // Escape takes the focus out of the field and gives it to the host, which stays open. A
    // QDialog that received the key would have closed itself.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&host));
}

void TestPage2::screenshots()
{
    const QString out = qEnvironmentVariable("DRAVO_SCREENSHOT_DIR");
    if (out.isEmpty())
        QSKIP("set DRAVO_SCREENSHOT_DIR to grab the page and its dialogs");
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.grab().save(out + QStringLiteral("/page2.png")));
    // Two values that a write would change, marked.
    Control<CMyEdit>(page, "m_edRangeHigh")->setText(QStringLiteral("900"));
    Control<CMyEdit>(page, "m_edLpfTime")->setText(QStringLiteral("2.5"));
    QCOMPARE(page.m_ChangedCount, 2);
    QVERIFY(page.grab().save(out + QStringLiteral("/page2-changed.png")));
    // Two kept copies of the unit, listed against the page.
    const CBackupStore store(f.dir.filePath(QStringLiteral("backups")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(store.Save(f.app->m_ParamDevice, CBackupStore::Origin::Read, now.addDays(-1)));
    QVERIFY(store.Save(f.app->m_ParamDevice, CBackupStore::Origin::Written, now));
    QList<ImageDiff::PageValue> unreadable;
    CDlgHistory history(*f.app, page.PageImage(unreadable),
                        store.History(UnitFingerprint(f.app->m_ParamDevice)).Value());
    history.show();
    QVERIFY(QTest::qWaitForWindowExposed(&history));
    QVERIFY(history.grab().save(out + QStringLiteral("/history.png")));
    CDlgChangeSensor sensor(*f.app);
    sensor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sensor));
    QVERIFY(sensor.grab().save(out + QStringLiteral("/changesensor.png")));
    CDlgCalibrDAC calibr(*f.app, reporter);
    calibr.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calibr));
    QVERIFY(calibr.grab().save(out + QStringLiteral("/calibrdac.png")));
    CProgressDlg progress(&page);
    progress.Begin(QStringLiteral("Чтение образа EEPROM прибора..."), 0, 100);
    progress.SetPos(40);
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    QVERIFY(progress.grab().save(out + QStringLiteral("/progress.png")));
    progress.End();
}

// A name or unit in the catalog file that looks like markup is shown as
// it is, never rendered.
void TestPage2::namesFromTheCatalogAreShownAsText()
{
    UiFixture f;
    f.app->m_Sensors[7].Name = QStringLiteral("<b>Термопара</b> <img src=x>");
    f.app->m_Sensors[7].Unit = QStringLiteral("<i>°C</i>");
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    for (const char* name : {"m_stSensorName", "m_stRangeLowUnit", "m_stFilterBandUnit"}) {
        auto* label = Control<QLabel>(page, name);
        // By default a QLabel guesses from the text whether it is rich text. The format has to be
        // set outright, because text() returns the same string either way.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(Control<QLabel>(page, "m_stSensorName")->text(), f.app->m_Sensors[7].Name);
}

// Creates the application object and runs the slots of the class. The moc file is included after
// it because a class with Q_OBJECT that is defined in a source file needs its generated code in
// the same unit.
QTEST_MAIN(TestPage2)
#include "tst_page2.moc"
