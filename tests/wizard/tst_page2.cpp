#include "model/NumberText.h"
#include "model/ParamRules.h"
#include "model/TemplateImage.h"
#include "store/BackupStore.h"
#include "support/Controls.h"
#include "support/ModalDialogs.h"
#include "support/Recorders.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "ui/DlgHistory.h"
#include "ui/MyEdit.h"
#include "ui/ProgressDlg.h"
#include "ui/UiFixture.h"
#include "wizard/Page2.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(ParamRules::ParamCheck)

namespace {

const QString kNotANumber = QStringLiteral("Введите число.");

// Records the percentages every progress dialog shows.
class ProgressWatcher : public QObject
{
public:
    QStringList shown;
    QList<bool> ownerEnabled;
    QWidget* owner = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* dlg = qobject_cast<CProgressDlg*>(o)) {
                connect(dlg, &CProgressDlg::percentShown, this, [this](const QString& t) {
                    shown << t;
                    ownerEnabled << (owner && owner->isEnabled());
                });
            }
        }
        return false;
    }
};

void WriteTemplate(const QString& dir, const QString& name, const CParamDravo& image)
{
    QDir().mkpath(dir + QStringLiteral("/ImgEEPROM"));
    QFile f(dir + QStringLiteral("/ImgEEPROM/") + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
}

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
    void untouchedFieldsKeepTheirBytes();
    void numberTexts_data();
    void numberTexts();
    void valueThatIsNotANumber_data();
    void valueThatIsNotANumber();
    void calibrationMustFitTheMode();
    void modeTheConverterDoesNotPermit();
    void unreadable_data();
    void unreadable();
    void checkParams_data();
    void checkParams();
    void bandTooSmallSwitchesFilterOff();
    void unknownSensor();
    void unsetCalibrationKeepsItsBytes();
    void calibrationDialogSetsValues();
    void changeSensorKeepsUserSettings();
    void changeSensorTemplateRefused_data();
    void changeSensorTemplateRefused();
    void calibrationDialogKeepsUntouchedValues();
    void changeSensorCancel();
    void showRefreshes();
    void enterAndEscapeStayInPage();
    void screenshots();
    void namesFromTheCatalogAreShownAsText();
    void numberFieldsSayTheirRange();
};

void TestPage2::loadShowsImage()
{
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
    QVERIFY(!Control<QLabel>(page, "m_stCalLow")->isHidden());
    QVERIFY(reporter.messages.isEmpty());
}

void TestPage2::texts()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    QStringList labels;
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
    QList<QWidget*> order;
    QWidget* w = Control<CMyEdit>(page, "m_edRangeLow");
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
        w = w->nextInFocusChain();
    } while (w != Control<CMyEdit>(page, "m_edRangeLow"));
    QCOMPARE(order, expected);
}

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
    f.app->m_ParamWork.SetDacModeMin(quint8(min));
    f.app->m_ParamWork.SetDacModeMax(quint8(max));
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    QStringList shown;
    for (int i = 0; i < Control<QComboBox>(page, "m_cbDacMode")->count(); ++i)
        shown << Control<QComboBox>(page, "m_cbDacMode")->itemText(i);
    QCOMPARE(shown, entries);
}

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
    QCOMPARE(Control<QLabel>(page, "m_stCalLowUnit")->text(), outUnit);
    QVERIFY(page.SaveData());
    QCOMPARE(int(f.app->m_ParamWork.DacMode()), saved);
}

void TestPage2::selectModeWritesImage()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    Control<QComboBox>(page, "m_cbDacMode")->setFocus();
    // From 5 (position 4) up to position 3: code 3, and the unit follows.
    QTest::keyClick(Control<QComboBox>(page, "m_cbDacMode"), Qt::Key_Up);
    QCOMPARE(int(f.app->m_ParamWork.DacMode()), 3);
    QCOMPARE(Control<QLabel>(page, "m_stCalLowUnit")->text(), QStringLiteral("В"));
    QTest::keyClick(Control<QComboBox>(page, "m_cbDacMode"), Qt::Key_Down);
    QCOMPARE(int(f.app->m_ParamWork.DacMode()), 5);
    QVERIFY(reporter.messages.isEmpty());
}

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

// Read and then Write without an edit must send back what was read: a field
// whose text is still the one shown keeps the image's exact bytes, the
// calibration labels are never read back.
void TestPage2::untouchedFieldsKeepTheirBytes()
{
    UiFixture f;
    CParamDravo& image = f.app->m_ParamWork;
    image.SetRangeLow(12.345678f);
    image.SetRangeHigh(987.654321f);
    image.SetDacAlarm(3.14159274f);
    image.SetPeakFilterBand(1.23456789f);
    image.SetLpfTimeConst(0.123456789f);
    image.SetDacCalLow(4.0012345f);
    image.SetDacCalHigh(19.987654f);
    const CParamDravo read = image;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeLow")->text(), QStringLiteral("12.3457"));
    QCOMPARE(Control<QLabel>(page, "m_stCalLow")->text(), QStringLiteral("4.00123"));
    for (int i = 0; i < 2; ++i) {
        QVERIFY(page.SaveData());
        QVERIFY(page.CheckParams());
        page.OnSelEndOkDacMode();
    }
    QVERIFY(image == read);
    QVERIFY(reporter.messages.isEmpty());

    // An edit changes its own field only; a text typed back to what was
    // shown counts as untouched.
    Control<CMyEdit>(page, "m_edLpfTime")->setText(QStringLiteral("2"));
    Control<CMyEdit>(page, "m_edRangeLow")->setText(QStringLiteral("12.3"));
    Control<CMyEdit>(page, "m_edRangeLow")->setText(QStringLiteral("12.3457"));
    QVERIFY(page.SaveData());
    CParamDravo expected = read;
    expected.SetLpfTimeConst(2.0f);
    QVERIFY(image == expected);
}

// What a number field takes, typed or pasted: one whole number, a point or a
// comma as its separator; anything else is refused, never cut to its start.
void TestPage2::numberTexts_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<float>("value");
    QTest::newRow("typed 0,5") << false << "0,5" << true << 0.5f;
    QTest::newRow("typed 12,5") << false << "12,5" << true << 12.5f;
    QTest::newRow("typed 12.5") << false << "12.5" << true << 12.5f;
    QTest::newRow("typed 1,5,3: second comma dropped") << false << "1,5,3" << true << 1.53f;
    QTest::newRow("typed 1,5.3: point dropped") << false << "1,5.3" << true << 1.53f;
    QTest::newRow("pasted 1,5") << true << "1,5" << true << 1.5f;
    QTest::newRow("pasted 2.5 with blanks") << true << " 2.5 " << true << 2.5f;
    QTest::newRow("pasted 3-5") << true << "3-5" << false << 0.f;
    QTest::newRow("pasted 1,5.3") << true << "1,5.3" << false << 0.f;
    QTest::newRow("pasted 12 s") << true << "12 s" << false << 0.f;
    QTest::newRow("pasted -nan") << true << "-nan" << false << 0.f;
}

void TestPage2::numberTexts()
{
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(float, value);
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QApplication::setActiveWindow(&page);
    Control<CMyEdit>(page, "m_edLpfTime")->setFocus();
    Control<CMyEdit>(page, "m_edLpfTime")->selectAll();
    if (pasted) {
        QApplication::clipboard()->setText(text);
        Control<CMyEdit>(page, "m_edLpfTime")->paste();
    } else {
        QTest::keyClick(Control<CMyEdit>(page, "m_edLpfTime"), Qt::Key_Backspace);
        TypeText(Control<CMyEdit>(page, "m_edLpfTime"), text);
    }
    Control<QPushButton>(page, "m_btnCalibrDac")->setFocus();
    const CParamDravo before = f.app->m_ParamWork;
    QCOMPARE(page.SaveData(), readable);
    if (!readable) {
        QCOMPARE(reporter.Texts(), QStringList{kNotANumber});
        QVERIFY(f.app->m_ParamWork == before);
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(Control<CMyEdit>(page, "m_edLpfTime")));
        return;
    }
    QVERIFY(page.CheckParams());
    QVERIFY(reporter.messages.isEmpty());
    QCOMPARE(f.app->m_ParamWork.LpfTimeConst(), value);
}

// An erased or otherwise non-finite value: an empty field, no message when
// the page opens, its bytes kept by a save, and a Write refused as for any
// field that holds no number.
void TestPage2::valueThatIsNotANumber_data()
{
    QTest::addColumn<quint32>("bits");
    QTest::newRow("erased") << 0xFFFFFFFFu;
    QTest::newRow("quiet nan") << 0x7FC00000u;
    QTest::newRow("infinity") << 0x7F800000u;
}

void TestPage2::valueThatIsNotANumber()
{
    QFETCH(quint32, bits);
    UiFixture f;
    f.app->m_ParamWork.SetRaw32(CParamDravo::OffLpfTimeConst, bits);
    const CParamDravo read = f.app->m_ParamWork;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.hide();
    page.show(); // as stage 2 opens: save, rebuild, load
    QApplication::setActiveWindow(&page);
    QVERIFY(reporter.messages.isEmpty());
    QCOMPARE(Control<CMyEdit>(page, "m_edLpfTime")->text(), QString());
    QVERIFY(page.SaveData());
    QVERIFY(f.app->m_ParamWork == read);

    QVERIFY(!page.CheckParams());
    QCOMPARE(reporter.Texts(), QStringList{kNotANumber});
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Plain);
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget*>(Control<CMyEdit>(page, "m_edLpfTime")));

    reporter.messages.clear();
    TypeText(Control<CMyEdit>(page, "m_edLpfTime"), QStringLiteral("0,5"));
    QVERIFY(page.SaveData());
    QVERIFY(page.CheckParams());
    QVERIFY(reporter.messages.isEmpty());
    QCOMPARE(f.app->m_ParamWork.LpfTimeConst(), 0.5f);
}

// A calibration left from another DAC mode must not reach the converter.
void TestPage2::calibrationMustFitTheMode()
{
    UiFixture f; // calibrated at 4 and 20 mA
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QApplication::setActiveWindow(&page);
    Control<QComboBox>(page, "m_cbDacMode")->setCurrentIndex(0);
    page.OnSelEndOkDacMode();
    QCOMPARE(int(f.app->m_ParamWork.DacMode()), 0);
    QVERIFY(page.SaveData());
    QVERIFY(!page.CheckParams());
    QCOMPARE(reporter.Texts(), QStringList{ParamRules::DacCalibrationText(true, -0.5f, 0.5f)});
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Warning);
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget*>(Control<QPushButton>(page, "m_btnCalibrDac")));

    // Calibrated for 0-5 V, the write may go on.
    reporter.messages.clear();
    OnModal<CDlgCalibrDAC>([](CDlgCalibrDAC* dlg) {
        Control<CMyEdit>(dlg, "m_edCalLow")->setText(QStringLiteral("0,01"));
        Control<CMyEdit>(dlg, "m_edCalHigh")->setText(QStringLiteral("4,99"));
        QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnCalibrDac"), Qt::LeftButton);
    QVERIFY(page.SaveData());
    QVERIFY(page.CheckParams());
    QVERIFY(reporter.messages.isEmpty());
    QCOMPARE(f.app->m_ParamWork.DacCalHigh(), 4.99f);

    // Without a calibration any mode may be written.
    f.app->m_ParamWork.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
    f.app->m_ParamWork.SetDacMode(3);
    page.FillDacModeList();
    page.LoadData();
    QVERIFY(page.SaveData());
    QVERIFY(page.CheckParams());
    QVERIFY(reporter.messages.isEmpty());
}

// An image brought in from a file may carry a DAC mode that this converter
// does not offer; it must not reach the converter unnoticed.
void TestPage2::modeTheConverterDoesNotPermit()
{
    UiFixture f;
    f.app->m_ParamWork.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
    f.app->m_ParamWork.SetDacModeMin(5);
    f.app->m_ParamDevice = f.app->m_ParamWork; // the converter: modes 5 and 6, in mode 5
    f.app->m_ParamWork.SetDacMode(1);          // opened from a file of another unit
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QApplication::setActiveWindow(&page);
    QVERIFY(page.SaveData());
    QVERIFY(!page.CheckParams());
    QCOMPARE(reporter.Texts(), QStringList{ParamRules::DacModeNotPermittedText(1)});
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget*>(Control<QComboBox>(page, "m_cbDacMode")));

    // The converter's own mode, even one it does not offer, is left as it is.
    reporter.messages.clear();
    f.app->m_ParamDevice.SetDacMode(1);
    QVERIFY(page.CheckParams());
    QVERIFY(reporter.messages.isEmpty());

    // A permitted mode chosen in the list passes.
    f.app->m_ParamDevice.SetDacMode(5);
    Control<QComboBox>(page, "m_cbDacMode")->setCurrentIndex(1);
    page.OnSelEndOkDacMode();
    QCOMPARE(int(f.app->m_ParamWork.DacMode()), 6);
    QVERIFY(page.SaveData());
    QVERIFY(page.CheckParams());
    QVERIFY(reporter.messages.isEmpty());
}

void TestPage2::unreadable_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty low") << 0 << "";
    QTest::newRow("minus high") << 1 << "-";
    QTest::newRow("point alarm") << 2 << ".";
    QTest::newRow("nan band") << 3 << "nan";
    QTest::newRow("inf lpf") << 4 << "inf";
    QTest::newRow("float overflow low") << 0 << "1e39";
    QTest::newRow("letters band") << 3 << "abc";
}

void TestPage2::unreadable()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QApplication::setActiveWindow(&page);
    const QList<CMyEdit*> edits{
        Control<CMyEdit>(page, "m_edRangeLow"), Control<CMyEdit>(page, "m_edRangeHigh"),
        Control<CMyEdit>(page, "m_edDacAlarm"), Control<CMyEdit>(page, "m_edFilterBand"),
        Control<CMyEdit>(page, "m_edLpfTime")};
    // A readable change in an earlier field must not reach the image either.
    Control<CMyEdit>(page, "m_edRangeLow")->setText(QStringLiteral("5"));
    Control<CMyEdit>(page, "m_edLpfTime")->setText(QStringLiteral("9"));
    edits[field]->setText(text);
    const CParamDravo before = f.app->m_ParamWork;
    QVERIFY(!page.SaveData());
    QCOMPARE(reporter.Texts(), QStringList{kNotANumber});
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Plain);
    QVERIFY(reporter.messages[0].caption.isEmpty());
    QVERIFY(f.app->m_ParamWork == before);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edits[field]));
    QCOMPARE(edits[field]->selectedText(), text);
}

void TestPage2::checkParams_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("lpf");
    QTest::addColumn<ParamRules::ParamCheck>("check");
    QTest::addColumn<int>("focus"); // index into the five edits, -1 none
    using C = ParamRules::ParamCheck;
    // Record 7's limits: -200 .. 1360.
    QTest::newRow("ok") << "0"
                        << "1000"
                        << "20"
                        << "2"
                        << "1" << C::Ok << -1;
    QTest::newRow("limits at catalog") << "-200"
                                       << "1360"
                                       << "24"
                                       << "2"
                                       << "320" << C::Ok << -1;
    QTest::newRow("low above high") << "1000"
                                    << "0"
                                    << "-5"
                                    << "2"
                                    << "0" << C::Ok << -1;
    QTest::newRow("low") << "-201"
                         << "1000"
                         << "20"
                         << "2"
                         << "1" << C::RangeLow << 0;
    QTest::newRow("high: focus low") << "0"
                                     << "1361"
                                     << "20"
                                     << "2"
                                     << "1" << C::RangeHigh << 0;
    QTest::newRow("lpf 320.5") << "0"
                               << "1000"
                               << "20"
                               << "2"
                               << "320.5" << C::LpfTime << 4;
    QTest::newRow("lpf -0.1") << "0"
                              << "1000"
                              << "20"
                              << "2"
                              << "-0.1" << C::LpfTime << 4;
    QTest::newRow("alarm 24.01") << "0"
                                 << "1000"
                                 << "24.01"
                                 << "2"
                                 << "1" << C::DacAlarm << 2;
    QTest::newRow("band above span") << "0"
                                     << "1000"
                                     << "20"
                                     << "1000.1"
                                     << "1" << C::BandTooLarge << 3;
    QTest::newRow("band equal span") << "0"
                                     << "1000"
                                     << "20"
                                     << "1000"
                                     << "1" << C::Ok << -1;
    QTest::newRow("equal limits") << "5"
                                  << "5"
                                  << "20"
                                  << "1"
                                  << "1" << C::BandTooLarge << 3;
    QTest::newRow("band 0") << "0"
                            << "1000"
                            << "20"
                            << "0"
                            << "1" << C::Ok << -1;
    QTest::newRow("band negative") << "0"
                                   << "1000"
                                   << "20"
                                   << "-3"
                                   << "1" << C::Ok << -1;
}

void TestPage2::checkParams()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, alarm);
    QFETCH(QString, band);
    QFETCH(QString, lpf);
    QFETCH(ParamRules::ParamCheck, check);
    QFETCH(int, focus);
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QApplication::setActiveWindow(&page);
    const QList<CMyEdit*> edits{
        Control<CMyEdit>(page, "m_edRangeLow"), Control<CMyEdit>(page, "m_edRangeHigh"),
        Control<CMyEdit>(page, "m_edDacAlarm"), Control<CMyEdit>(page, "m_edFilterBand"),
        Control<CMyEdit>(page, "m_edLpfTime")};
    const QStringList texts{low, high, alarm, band, lpf};
    for (int i = 0; i < edits.size(); ++i) {
        edits[i]->setFocus();
        edits[i]->selectAll();
        QTest::keyClick(edits[i], Qt::Key_Backspace);
        QTest::keyClicks(edits[i], texts[i]);
    }
    Control<QPushButton>(page, "m_btnCalibrDac")->setFocus();
    QVERIFY(page.SaveData());
    const bool ok = page.CheckParams();
    QCOMPARE(ok, check == ParamRules::ParamCheck::Ok);
    if (ok) {
        QVERIFY(reporter.messages.isEmpty());
        return;
    }
    ParamRules::ParamValues v;
    v.RangeLow = low.toFloat();
    v.RangeHigh = high.toFloat();
    v.DacAlarm = alarm.toFloat();
    v.FilterBand = band.toFloat();
    v.LpfTime = lpf.toFloat();
    const auto expected = ParamRules::CheckParams(v, &f.app->m_Sensors[7]);
    QCOMPARE(expected.check, check);
    QCOMPARE(reporter.Texts(), QStringList{expected.text});
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Warning);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edits[focus]));
}

void TestPage2::bandTooSmallSwitchesFilterOff()
{
    UiFixture f;
    f.app->m_ParamWork.SetRangeLow(0);
    f.app->m_ParamWork.SetRangeHigh(1);
    f.app->m_ParamWork.SetPeakFilterBand(0.0005f);
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    QVERIFY(page.SaveData());
    QVERIFY(page.CheckParams());
    QCOMPARE(reporter.Texts(), QStringList{ParamRules::BandTooSmallText()});
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Warning);
    QCOMPARE(f.app->m_ParamWork.PeakFilterBand(), 0.0f);
    QCOMPARE(Control<CMyEdit>(page, "m_edFilterBand")->text(), QStringLiteral("0"));
}

void TestPage2::unknownSensor()
{
    UiFixture f;
    f.app->m_ParamWork.SetSensorType(99);
    f.app->DeriveSensorIndex();
    f.app->m_ParamWork.SetRangeHigh(77);
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QApplication::setActiveWindow(&page);
    // The image's own values, with no sensor name or unit.
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeHigh")->text(), QStringLiteral("77"));
    QCOMPARE(Control<QLabel>(page, "m_stSensorName")->text(), QString());
    QCOMPARE(Control<QLabel>(page, "m_stRangeLowUnit")->text(), QString());
    QVERIFY(page.SaveData());
    QVERIFY(!page.CheckParams());
    QCOMPARE(reporter.Texts(), QStringList{ParamRules::UnknownSensorText()});
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget*>(Control<QPushButton>(page, "m_btnChangeSensor")));
}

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
        for (int i = 0; i < 3; ++i) {
            QVERIFY(page.SaveData());
            page.LoadData();
        }
        QCOMPARE(f.app->m_ParamWork.Raw32(CParamDravo::OffDacCalLow), bits);
        QCOMPARE(f.app->m_ParamWork.DacCalHigh(), 20.0f);
        QVERIFY(reporter.messages.isEmpty());
    }
}

void TestPage2::calibrationDialogSetsValues()
{
    UiFixture f;
    f.app->m_ParamWork.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
    f.app->m_ParamWork.SetRaw32(CParamDravo::OffDacCalHigh, 0xFFFFFFFFu);
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    // The page's edit reaches the image before the dialog reads it.
    Control<CMyEdit>(page, "m_edRangeHigh")->setText(QStringLiteral("900"));
    OnModal<CDlgCalibrDAC>([](CDlgCalibrDAC* dlg) {
        QCOMPARE(Control<CMyEdit>(dlg, "m_edCalLow")->text(), QStringLiteral("4"));
        QCOMPARE(Control<CMyEdit>(dlg, "m_edCalHigh")->text(), QStringLiteral("20"));
        QCOMPARE(Control<QLineEdit>(dlg, "m_edRangeHigh")->text(), QStringLiteral("900"));
        Control<CMyEdit>(dlg, "m_edCalLow")->setText(QStringLiteral("4.1"));
        Control<CMyEdit>(dlg, "m_edCalHigh")->setText(QStringLiteral("19.9"));
        QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnCalibrDac"), Qt::LeftButton);
    QCOMPARE(f.app->m_ParamWork.DacCalLow(), 4.1f);
    QCOMPARE(f.app->m_ParamWork.DacCalHigh(), 19.9f);
    QVERIFY(!Control<QLabel>(page, "m_stCalLow")->isHidden());
    QCOMPARE(Control<QLabel>(page, "m_stCalLow")->text(), QStringLiteral("4.1"));
    QCOMPARE(Control<QLabel>(page, "m_stCalHigh")->text(), QStringLiteral("19.9"));
}

void TestPage2::changeSensorKeepsUserSettings()
{
    UiFixture f;
    CParamDravo tmpl;
    tmpl.SetSensorClass(0);
    tmpl.SetSensorType(0); // record 8, "TcplL.dat"
    tmpl.SetRangeLow(-100);
    tmpl.SetRangeHigh(500);
    tmpl.SetPeakFilterBand(3);
    tmpl.SetColdJunction(1);
    tmpl.SetDacMode(0);
    tmpl.SetLpfTimeConst(99);
    tmpl.SetDacCalLow(1);
    tmpl.SetDacAlarm(1);
    WriteTemplate(f.dir.path(), f.app->m_Sensors[8].ImageFile, tmpl);
    f.app->m_ParamWork.SetDacMode(6);
    f.app->m_ParamWork.SetLpfTimeConst(12);

    CRecordingReporter reporter;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* page = new CPage2(*f.app, reporter);
    layout->addWidget(page);
    host.show();
    ProgressWatcher watcher;
    watcher.owner = &host;
    qApp->installEventFilter(&watcher);
    OnModal<CDlgChangeSensor>([](CDlgChangeSensor* dlg) {
        QCOMPARE(Control<QComboBox>(dlg, "m_cbSensor")->currentIndex(), 7);
        Control<QComboBox>(dlg, "m_cbSensor")->setCurrentIndex(8);
        dlg->accept();
    });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnChangeSensor"), Qt::LeftButton);
    qApp->removeEventFilter(&watcher);

    QVERIFY(reporter.messages.isEmpty());
    QCOMPARE(watcher.shown, (QStringList{"0%", "20%", "80%", "100%"}));
    QCOMPARE(watcher.ownerEnabled, (QList<bool>{false, false, false, false}));
    QVERIFY(host.isEnabled());
    const CParamDravo& w = f.app->m_ParamWork;
    QCOMPARE(f.app->m_SensorIndex, 8);
    QCOMPARE(w.RangeLow(), -100.0f);
    QCOMPARE(w.RangeHigh(), 500.0f);
    QCOMPARE(w.PeakFilterBand(), 3.0f);
    QCOMPARE(int(w.ColdJunction()), 1);
    QCOMPARE(int(w.DacMode()), 6);
    QCOMPARE(w.LpfTimeConst(), 12.0f);
    QCOMPARE(w.DacCalLow(), 4.0f);
    QCOMPARE(w.DacAlarm(), 20.0f);
    QCOMPARE(Control<QLabel>(page, "m_stSensorName")->text(), f.app->m_Sensors[8].Name);
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeLow")->text(), QStringLiteral("-100"));
    QCOMPARE(Control<QComboBox>(page, "m_cbColdJunction")->currentIndex(), 1);
    QCOMPARE(Control<QComboBox>(page, "m_cbDacMode")->currentText(),
             QStringLiteral("Ток 0 - 20 мА"));
}

// A template that is missing or cannot give a whole image: the window says so
// (a short one in the words dravo-cli uses), and nothing changes.
void TestPage2::changeSensorTemplateRefused_data()
{
    QTest::addColumn<int>("size"); // -1: no file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << -1
                             << "Невозможно открыть файл образа EEPROM для данного датчика "
                                "(TcplK.dat)!";
    QTest::newRow("511 bytes") << 511 << "Файл образа @PATH@ слишком короткий: 511 байт вместо 512";
}

void TestPage2::changeSensorTemplateRefused()
{
    QFETCH(int, size);
    QFETCH(QString, message);
    UiFixture f;
    f.app->m_ParamWork.SetRangeHigh(900);
    const QString path = f.dir.filePath(QStringLiteral("ImgEEPROM/TcplK.dat"));
    if (size >= 0) {
        QDir().mkpath(f.dir.filePath(QStringLiteral("ImgEEPROM")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, '\x11'));
    }
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    const CParamDravo before = f.app->m_ParamWork;
    OnModal<CDlgChangeSensor>([](CDlgChangeSensor* dlg) {
        Control<QComboBox>(dlg, "m_cbSensor")->setCurrentIndex(7);
        dlg->accept();
    });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnChangeSensor"), Qt::LeftButton);
    QCOMPARE(reporter.Texts(), QStringList{message.replace(QStringLiteral("@PATH@"), path)});
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Error);
    QVERIFY(f.app->m_ParamWork == before);
    QCOMPARE(f.app->m_SensorIndex, 7);
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeHigh")->text(), QStringLiteral("900"));
    QVERIFY(page.isEnabled());
}

void TestPage2::calibrationDialogKeepsUntouchedValues()
{
    UiFixture f;
    f.app->m_ParamWork.SetDacCalLow(4.0012345f);
    f.app->m_ParamWork.SetDacCalHigh(19.987654f);
    const CParamDravo read = f.app->m_ParamWork;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    OnModal<CDlgCalibrDAC>([](CDlgCalibrDAC* dlg) {
        QCOMPARE(Control<CMyEdit>(dlg, "m_edCalLow")->text(), QStringLiteral("4.00123"));
        QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnCalibrDac"), Qt::LeftButton);
    QVERIFY(f.app->m_ParamWork == read);
    QVERIFY(reporter.messages.isEmpty());
}

void TestPage2::changeSensorCancel()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    const CParamDravo before = f.app->m_ParamWork;
    OnModal<CDlgChangeSensor>([](CDlgChangeSensor* dlg) { dlg->reject(); });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnChangeSensor"), Qt::LeftButton);
    QVERIFY(reporter.messages.isEmpty());
    QVERIFY(f.app->m_ParamWork == before);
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
    QCOMPARE(host.result(), 0);
    QTest::keyClick(Control<CMyEdit>(page, "m_edLpfTime"), Qt::Key_Escape);
    QVERIFY(host.isVisible());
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
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(Control<QLabel>(page, "m_stSensorName")->text(), f.app->m_Sensors[7].Name);
}

// Each number field says what it accepts before a check has to: the sensor's
// limits, the band's bounds following the limits as typed, and the
// calibration's bounds for the mode.
void TestPage2::numberFieldsSayTheirRange()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    const tagSTSENSORS& rec = f.app->m_Sensors[7];
    const QString limits = ParamRules::RangeLimitsHint(&rec);
    QVERIFY2(limits.contains(NumberText::FormatFixed(rec.LimitLow)) &&
                 limits.contains(NumberText::FormatFixed(rec.LimitHigh)),
             qPrintable(limits));
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeLow")->toolTip(), limits);
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeHigh")->toolTip(), limits);
    QCOMPARE(Control<CMyEdit>(page, "m_edLpfTime")->toolTip(),
             QStringLiteral("Допустимо от %1 до %2 с.")
                 .arg(NumberText::FormatFixed(0), NumberText::FormatFixed(320)));
    QCOMPARE(Control<CMyEdit>(page, "m_edDacAlarm")->toolTip(),
             QStringLiteral("Допустимо не более %1 мA.").arg(NumberText::FormatFixed(24)));
    CMyEdit* band = Control<CMyEdit>(page, "m_edFilterBand");
    QCOMPARE(band->toolTip(),
             QStringLiteral("0 — фильтр отключен; иначе от 1 до 1000 %1.").arg(rec.Unit));
    // A limit typed: the band follows it, and the marked field keeps its hint
    // above what the converter holds.
    CMyEdit* high = Control<CMyEdit>(page, "m_edRangeHigh");
    high->setText(NumberText::FormatG(500.5));
    QCOMPARE(band->toolTip(),
             QStringLiteral("0 — фильтр отключен; иначе от %1 до %2 %3.")
                 .arg(NumberText::FormatG(0.5005), NumberText::FormatG(500.5), rec.Unit));
    QVERIFY2(high->toolTip().startsWith(limits + QLatin1Char('\n')) &&
                 high->toolTip().contains(QStringLiteral("1000")),
             qPrintable(high->toolTip()));

    // No sensor: the limits depend on the one to be chosen.
    QVERIFY(!ParamRules::RangeLimitsHint(nullptr).contains(QLatin1Char('%')));
    QVERIFY(ParamRules::RangeLimitsHint(nullptr).contains(QStringLiteral("выберите датчик")));

    CDlgCalibrDAC dlg(*f.app, reporter);
    const ParamRules::DacCalibrationBounds b = ParamRules::CalibrationBounds(5);
    QCOMPARE(Control<CMyEdit>(dlg, "m_edCalLow")->toolTip(),
             ParamRules::AllowedRangeHint(b.CalLowMin, b.CalLowMax, b.OutUnit));
    QVERIFY(Control<CMyEdit>(dlg, "m_edCalHigh")->toolTip().contains(b.OutUnit));
}

QTEST_MAIN(TestPage2)
#include "tst_page2.moc"
