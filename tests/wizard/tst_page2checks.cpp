// The parameters page's checks before a write: each refusal with its message
// and the focus in its field, the band too small switched off, and a value
// that is not a number or a mode that the converter does not offer.

#include "model/ParamRules.h"
#include "support/Controls.h"
#include "support/ModalDialogs.h"
#include "support/Recorders.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/MyEdit.h"
#include "ui/UiFixture.h"
#include "wizard/Page2.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(ParamRules::ParamCheck)

namespace {

const QString kNotANumber = QStringLiteral("Введите число.");

} // namespace

class TestPage2Checks : public QObject
{
    Q_OBJECT

private slots:
    void valueThatIsNotANumber_data();
    void valueThatIsNotANumber();
    void calibrationMustFitTheMode();
    void modeTheConverterDoesNotPermit();
    void checkParams_data();
    void checkParams();
    void bandTooSmallSwitchesFilterOff();
    void unknownSensor();
};

// An erased or otherwise non-finite value: an empty field, no message when
// the page opens, its bytes kept by a save, and a Write refused as for any
// field that holds no number.
void TestPage2Checks::valueThatIsNotANumber_data()
{
    QTest::addColumn<quint32>("bits");
    QTest::newRow("erased") << 0xFFFFFFFFu;
    QTest::newRow("quiet nan") << 0x7FC00000u;
    QTest::newRow("infinity") << 0x7F800000u;
}

void TestPage2Checks::valueThatIsNotANumber()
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
void TestPage2Checks::calibrationMustFitTheMode()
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
void TestPage2Checks::modeTheConverterDoesNotPermit()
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

void TestPage2Checks::checkParams_data()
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

void TestPage2Checks::checkParams()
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

void TestPage2Checks::bandTooSmallSwitchesFilterOff()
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

void TestPage2Checks::unknownSensor()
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

QTEST_MAIN(TestPage2Checks)
#include "tst_page2checks.moc"
