/*
 * Checks the rules that decide which DAC modes are offered, whether entered parameters may be
 * written, and which calibration is allowed and proposed. Mode tests go from a minimum and maximum
 * to a list, and between codes and positions in that list. Parameter tests feed values, or a whole
 * image turned into values, to CheckParams and compare the verdict, the message and the field to
 * focus. Calibration tests take their limits from CalibrationBounds, which the parameter check
 * must agree with for the same mode.
 */
#include "model/ParamDravo.h"
#include "model/ParamRules.h"
#include "model/SensorCatalog.h"

#include <QTest>

#include <cstring>
#include <limits>

using namespace ParamRules;

// Both enums are columns of checkParams_data(). The declarations have to stand at global scope,
// before the first use in addColumn.
Q_DECLARE_METATYPE(ParamRules::ParamCheck)
Q_DECLARE_METATYPE(ParamRules::ParamField)

namespace {

// Fills only the name and the limits, which is what the range check and its message need from a
// catalog record.
tagSTSENSORS Record(float low, float high)
{
    tagSTSENSORS rec;
    rec.Name = QStringLiteral("test");
    rec.LimitLow = low;
    rec.LimitHigh = high;
    return rec;
}

// Gives the float with exactly these bits. Copying the bytes is the defined way to do it; reading
// the integer through a float pointer is not.
float FromBits(quint32 bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A NaN makes every ordered comparison false, so a check written as "fail if below or above" would
// let it pass. The rows with this value guard against that.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

} // namespace

// QTest calls the private slots in the order they are declared and pairs each one with the slot of
// the same name ending in _data. A test defined below but not declared as a slot here would not
// run.
class TestParamRules : public QObject
{
    Q_OBJECT

private slots:
    void offeredModes_data();
    void offeredModes();
    void modePosition_data();
    void modePosition();
    void modeFromPosition_data();
    void modeFromPosition();
    void entryTexts();
    void coldJunction();

    void checkParams_data();
    void checkParams();
    void checkParamsUnknownSensor();
    void calibrationFitsTheMode_data();
    void calibrationFitsTheMode();
    void rangeMessageFormatsLimits();

    void bounds_data();
    void bounds();
    void boundsAcceptTypedEnds_data();
    void boundsAcceptTypedEnds();
    void proposal_data();
    void proposal();
    void checkCalibration_data();
    void checkCalibration();
};

void TestParamRules::offeredModes_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QList<int>>("modes");
    // Mode 4 is missing from the list, so from there on a position is no longer equal to its mode
    // code.
    QTest::newRow("0..6") << 0 << 6 << QList<int>{0, 1, 2, 3, 5, 6};
    QTest::newRow("5..6") << 5 << 6 << QList<int>{5, 6};
    QTest::newRow("0..3") << 0 << 3 << QList<int>{0, 1, 2, 3};
    QTest::newRow("4..6") << 4 << 6 << QList<int>{5, 6};
    // A range that holds only mode 4 gives an empty list, as does a minimum above the maximum.
    // Callers must cope with having nothing to offer.
    QTest::newRow("4..4") << 4 << 4 << QList<int>{};
    QTest::newRow("min above max") << 6 << 0 << QList<int>{};
    // A maximum above 6 adds nothing; the list ends at 6.
    QTest::newRow("0..255") << 0 << 255 << QList<int>{0, 1, 2, 3, 5, 6};
    QTest::newRow("1..2") << 1 << 2 << QList<int>{1, 2};
}

void TestParamRules::offeredModes()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QList<int>, modes);
    QCOMPARE(OfferedDacModes(quint8(min), quint8(max)), modes);
}

void TestParamRules::modePosition_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("position");
    // The list is 0, 1, 2, 3, 5, 6, so code 5 stands at position 4, counted from 0.
    QTest::newRow("5 of 0..6") << 0 << 6 << 5 << 4;
    QTest::newRow("6 of 0..6") << 0 << 6 << 6 << 5;
    QTest::newRow("3 of 0..6") << 0 << 6 << 3 << 3;
    QTest::newRow("4 never") << 0 << 6 << 4 << -1;
    // A code above 6 is looked up as 6, the way the image reads it, and so is found at position 5.
    QTest::newRow("7 as 6") << 0 << 6 << 7 << 5;
    QTest::newRow("9 as 6") << 0 << 6 << 9 << 5;
    // 7 is taken as 6 first, and 6 is not in a list that ends at 5, hence -1.
    QTest::newRow("7 outside 0..5") << 0 << 5 << 7 << -1;
    QTest::newRow("5 of 4..6") << 4 << 6 << 5 << 0;
    QTest::newRow("0 outside 5..6") << 5 << 6 << 0 << -1;
    QTest::newRow("min above max") << 6 << 0 << 5 << -1;
}

void TestParamRules::modePosition()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, mode);
    QFETCH(int, position);
    // The position is valid only for the list it was looked up in. Going back to a code needs a
    // list made from the same minimum and maximum.
    QCOMPARE(DacModePosition(OfferedDacModes(quint8(min), quint8(max)), mode), position);
}

void TestParamRules::modeFromPosition_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("code");
    // The way back from modePosition_data(): position 4 is code 5, not 4. Using the position as
    // the code would store a mode that is not offered.
    QTest::newRow("4 of 0..6 is 5") << 0 << 6 << 4 << 5;
    QTest::newRow("3 of 0..6 is 3") << 0 << 6 << 3 << 3;
    QTest::newRow("5 of 0..6 is 6") << 0 << 6 << 5 << 6;
    QTest::newRow("0 of 4..6 is 5") << 4 << 6 << 0 << 5;
    // -1 is what the lookup gives for "not found" and what a combo box gives for "nothing chosen";
    // it must come back as -1 and never index the list.
    QTest::newRow("none") << 0 << 6 << -1 << -1;
    // The list 0..3 has positions 0 to 3, so 4 is the first one past its end.
    QTest::newRow("past the end") << 0 << 3 << 4 << -1;
    QTest::newRow("empty list") << 6 << 0 << 0 << -1;
}

void TestParamRules::modeFromPosition()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, position);
    QFETCH(int, code);
    QCOMPARE(DacModeFromPosition(OfferedDacModes(quint8(min), quint8(max)), position), code);
}

void TestParamRules::entryTexts()
{
    QCOMPARE(DacModeText(0), QStringLiteral("Униполярный 0 - 5 В"));
    QCOMPARE(DacModeText(1), QStringLiteral("Униполярный 0 - 10 В"));
    QCOMPARE(DacModeText(2), QStringLiteral("Биполярный -5 - +5 В"));
    QCOMPARE(DacModeText(3), QStringLiteral("Биполярный -10 - +10 В"));
    // Mode 4 has no text, in keeping with its absence from the offered list.
    QCOMPARE(DacModeText(4), QString());
    QCOMPARE(DacModeText(5), QStringLiteral("Ток 4 - 20 мА"));
    QCOMPARE(DacModeText(6), QStringLiteral("Ток 0 - 20 мА"));
}

void TestParamRules::coldJunction()
{
    QCOMPARE(ColdJunctionPosition(0), 0);
    QCOMPARE(ColdJunctionPosition(1), 1);
    // Any byte other than 0 selects the second entry, so a stored 2 or 255 still gives a valid
    // position.
    QCOMPARE(ColdJunctionPosition(2), 1);
    QCOMPARE(ColdJunctionPosition(255), 1);
}

void TestParamRules::checkParams_data()
{
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    QTest::addColumn<float>("alarm");
    QTest::addColumn<float>("band");
    QTest::addColumn<float>("lpf");
    QTest::addColumn<ParamCheck>("check");
    QTest::addColumn<ParamField>("focus");

    // Catalog limits of every row: -200..1360.
    const auto ok = ParamCheck::Ok;
    const auto none = ParamField::None;
    QTest::newRow("plain") << 0.f << 1000.f << 20.f << 1.f << 1.f << ok << none;
    QTest::newRow("limits equal catalog") << -200.f << 1360.f << 20.f << 2.f << 1.f << ok << none;
    // Low may be above high: each end is compared with the catalog limits only, not with the other
    // end.
    QTest::newRow("low above high") << 1000.f << 0.f << 20.f << 1.f << 1.f << ok << none;
    QTest::newRow("low below") << -200.5f << 100.f << 20.f << 1.f << 1.f << ParamCheck::RangeLow
                               << ParamField::RangeLow;
    QTest::newRow("low above") << 1361.f << 100.f << 20.f << 1.f << 1.f << ParamCheck::RangeLow
                               << ParamField::RangeLow;
    // The wrong value is the high end, but the focus goes to the low field, as it does for each
    // range failure.
    QTest::newRow("high above: focus on low")
        << 0.f << 1360.5f << 20.f << 1.f << 1.f << ParamCheck::RangeHigh << ParamField::RangeLow;
    QTest::newRow("high below") << 0.f << -201.f << 20.f << 1.f << 1.f << ParamCheck::RangeHigh
                                << ParamField::RangeLow;
    // Three values are wrong here: low, alarm and filter time. The first failure ends the check,
    // and the range comes first.
    QTest::newRow("range before lpf")
        << -300.f << 0.f << 30.f << 1.f << -1.f << ParamCheck::RangeLow << ParamField::RangeLow;
    QTest::newRow("lpf 0") << 0.f << 100.f << 20.f << 1.f << 0.f << ok << none;
    // Both ends of 0 to 320 are allowed; the next row is the first value past the upper one.
    QTest::newRow("lpf 320") << 0.f << 100.f << 20.f << 1.f << 320.f << ok << none;
    QTest::newRow("lpf 320.5") << 0.f << 100.f << 20.f << 1.f << 320.5f << ParamCheck::LpfTime
                               << ParamField::LpfTime;
    QTest::newRow("lpf -0.1") << 0.f << 100.f << 20.f << 1.f << -0.1f << ParamCheck::LpfTime
                              << ParamField::LpfTime;
    // The filter time is looked at before the alarm, so this row with both wrong reports the
    // filter.
    QTest::newRow("lpf before alarm")
        << 0.f << 100.f << 30.f << 1.f << 400.f << ParamCheck::LpfTime << ParamField::LpfTime;
    QTest::newRow("alarm 24") << 0.f << 100.f << 24.f << 1.f << 1.f << ok << none;
    QTest::newRow("alarm 24.01") << 0.f << 100.f << 24.01f << 1.f << 1.f << ParamCheck::DacAlarm
                                 << ParamField::DacAlarm;
    // The alarm has an upper limit of 24 and no lower one, as long as the value is finite.
    QTest::newRow("alarm -5") << 0.f << 100.f << -5.f << 1.f << 1.f << ok << none;
    QTest::newRow("band 0") << 0.f << 100.f << 20.f << 0.f << 1.f << ok << none;
    // A finite band of 0 or less passes as it is and is not reported as too small.
    QTest::newRow("band negative") << 0.f << 100.f << 20.f << -3.f << 1.f << ok << none;
    // The smallest band is a thousandth of the span: 0.001 for a span of 1, and 0.0005 is below
    // it. This is a warning, so no field gets the focus.
    QTest::newRow("band too small")
        << 0.f << 1.f << 20.f << 0.0005f << 1.f << ParamCheck::BandTooSmall << none;
    // 1000 * 0.001 is 1, equal to the band, and equal is not too small.
    QTest::newRow("band at span*0.001") << 0.f << 1000.f << 20.f << 1.f << 1.f << ok << none;
    QTest::newRow("band equal span") << 0.f << 100.f << 20.f << 100.f << 1.f << ok << none;
    QTest::newRow("band above span") << 0.f << 100.f << 20.f << 100.01f << 1.f
                                     << ParamCheck::BandTooLarge << ParamField::FilterBand;
    // With a span of 0 every positive band is larger than the span, so the result is "too large"
    // and not "too small".
    QTest::newRow("span 0") << 50.f << 50.f << 20.f << 0.001f << 1.f << ParamCheck::BandTooLarge
                            << ParamField::FilterBand;
    // The span is taken without its sign: from 100 down to 0 it is 100, and a band of 100 just
    // fits.
    QTest::newRow("reversed span") << 100.f << 0.f << 20.f << 100.f << 1.f << ok << none;
    // Not finite: each fails its own check instead of passing every comparison.
    QTest::newRow("nan low") << kNaN << 100.f << 20.f << 1.f << 1.f << ParamCheck::RangeLow
                             << ParamField::RangeLow;
    QTest::newRow("nan high") << 0.f << kNaN << 20.f << 1.f << 1.f << ParamCheck::RangeHigh
                              << ParamField::RangeLow;
    QTest::newRow("nan lpf") << 0.f << 100.f << 20.f << 1.f << kNaN << ParamCheck::LpfTime
                             << ParamField::LpfTime;
    QTest::newRow("nan alarm") << 0.f << 100.f << kNaN << 1.f << 1.f << ParamCheck::DacAlarm
                               << ParamField::DacAlarm;
    // Minus infinity is below 24 and would pass a plain upper limit, so the alarm needs a check
    // for being finite as well.
    QTest::newRow("-inf alarm") << 0.f << 100.f << -kInf << 1.f << 1.f << ParamCheck::DacAlarm
                                << ParamField::DacAlarm;
    QTest::newRow("nan band") << 0.f << 100.f << 20.f << kNaN << 1.f << ParamCheck::BandTooLarge
                              << ParamField::FilterBand;
    // Without a check for being finite, minus infinity would count as a band below 0 and be
    // accepted.
    QTest::newRow("-inf band") << 0.f << 100.f << 20.f << -kInf << 1.f << ParamCheck::BandTooLarge
                               << ParamField::FilterBand;
}

void TestParamRules::checkParams()
{
    QFETCH(float, low);
    QFETCH(float, high);
    QFETCH(float, alarm);
    QFETCH(float, band);
    QFETCH(float, lpf);
    QFETCH(ParamCheck, check);
    QFETCH(ParamField, focus);

    const tagSTSENSORS rec = Record(-200, 1360);
    ParamValues v;
    v.RangeLow = low;
    v.RangeHigh = high;
    v.DacAlarm = alarm;
    v.FilterBand = band;
    v.LpfTime = lpf;
    const ParamCheckResult r = CheckParams(v, &rec);
    QCOMPARE(r.check, check);
    QCOMPARE(r.focus, focus);
    // Too small a band passes all the same: the write may go on, with ClearBand() telling the
    // caller that the band has to be 0.
    QCOMPARE(r.Passed(), check == ParamCheck::Ok || check == ParamCheck::BandTooSmall);
    QCOMPARE(r.ClearBand(), check == ParamCheck::BandTooSmall);

    QString text;
    switch (check) {
    case ParamCheck::RangeLow:
    case ParamCheck::RangeHigh:
        // Both range failures share one text. It shows the limits of the catalog record, not the
        // value that was entered.
        text = QStringLiteral("Значение границ преобразования, для данного типа датчика,\n "
                              "должно быть между -200.00 и 1360.00");
        break;
    case ParamCheck::LpfTime:
        text = QStringLiteral(
            "Значение постоянной времени НЧ-фильтра,\n должно быть между 0 и 320 секунд!");
        break;
    case ParamCheck::DacAlarm:
        text = QStringLiteral("Значение выхода ЦАП при аварии\n должно быть не более 24!");
        break;
    case ParamCheck::BandTooSmall:
        text = QStringLiteral("Слишком малое значение полосы фильтра.\nФильтр будет отключен!");
        break;
    case ParamCheck::BandTooLarge:
        text = QStringLiteral(
            "Слишком большое значение полосы фильтра\n(больше диапазона преобразования)!");
        break;
    // Ok leaves the text empty, so a passed check must not bring a message with it.
    default:
        break;
    }
    QCOMPARE(r.text, text);
}

void TestParamRules::checkParamsUnknownSensor()
{
    // A null record stands for a sensor that is not in the catalog. It must give its own verdict,
    // since there are no limits to compare with.
    const ParamCheckResult r = CheckParams(ParamValues{}, nullptr);
    QCOMPARE(r.check, ParamCheck::UnknownSensor);
    QVERIFY(!r.Passed());
    QCOMPARE(r.focus, ParamField::Sensor);
    QVERIFY(r.text.contains(QStringLiteral("Изменить...")));
}

// The checks see the image as dravo-cli writes it: a calibration left from
// another DAC mode is refused, an absent one is not looked at.
void TestParamRules::calibrationFitsTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("lowBits");
    QTest::addColumn<quint32>("highBits");
    QTest::addColumn<ParamCheck>("check");
    QTest::addColumn<QString>("text");
    // The bits of 4.0 and 20.0, and the pattern of a calibration that is absent.
    const quint32 four = 0x40800000u, twenty = 0x41A00000u, erased = 0xFFFFFFFFu;
    const QString hint = QStringLiteral(".\nЗадайте калибровку кнопкой \"Калибровка ЦАП...\".");
    const QString lowText = QStringLiteral("Значение нижней калибровки ЦАП, для данного режима "
                                           "работы ЦАП,\n должно быть между %1 и %2") +
                            hint;
    const QString highText = QStringLiteral("Значение верхней калибровки ЦАП, для данного режима "
                                            "работы ЦАП,\n должно быть между %1 и %2") +
                             hint;
    // Mode 0 wants the low end between -0.50 and 0.50, and 4 is outside. The high end of 20 is
    // wrong too, but the low end is reported first.
    QTest::newRow("4/20 with mode 0")
        << 0 << four << twenty << ParamCheck::DacCalibration << lowText.arg("-0.50", "0.50");
    QTest::newRow("4/20 with mode 5") << 5 << four << twenty << ParamCheck::Ok << QString();
    // Mode 4 is checked against the limits of mode 5, so a 4 to 20 calibration fits it.
    QTest::newRow("4/20 with mode 4") << 4 << four << twenty << ParamCheck::Ok << QString();
    QTest::newRow("4/20 with mode 2")
        << 2 << four << twenty << ParamCheck::DacCalibration << lowText.arg("-6.00", "-4.00");
    // 0 lies within the -1 to 1 of mode 1, so the check moves on to the high end, where 20 is
    // above 11.
    QTest::newRow("0/20 with mode 1: high fails")
        << 1 << 0u << twenty << ParamCheck::DacCalibration << highText.arg("9.00", "11.00");
    // 9 is read as 6, whose low end runs from -2 to 2; the 4 does not fit.
    QTest::newRow("4/20 with mode 9 as 6: low fails")
        << 9 << four << twenty << ParamCheck::DacCalibration << lowText.arg("-2.00", "2.00");
    QTest::newRow("0/5 with mode 0") << 0 << 0u << 0x40A00000u << ParamCheck::Ok << QString();
    QTest::newRow("absent with mode 0") << 0 << erased << erased << ParamCheck::Ok << QString();
    // The 4 would fail for mode 0, but with the high end absent the pair counts as no calibration
    // and neither value is looked at.
    QTest::newRow("high absent with mode 0") << 0 << four << erased << ParamCheck::Ok << QString();
    QTest::newRow("absent with mode 3")
        << 3 << 0xF0000000u << twenty << ParamCheck::Ok << QString();
    // The top byte 7F is below F0, so this NaN counts as a stored value, and then lies in no
    // range.
    QTest::newRow("nan is present and fails")
        << 5 << 0x7FC00000u << twenty << ParamCheck::DacCalibration << lowText.arg("2.40", "5.60");
}

void TestParamRules::calibrationFitsTheMode()
{
    QFETCH(int, mode);
    QFETCH(quint32, lowBits);
    QFETCH(quint32, highBits);
    QFETCH(ParamCheck, check);
    QFETCH(QString, text);
    const tagSTSENSORS rec = Record(-200, 1360);
    CParamDravo image;
    // These values pass the range, alarm and filter time checks, and the band of a new image is 0,
    // so only the calibration can fail.
    image.SetRangeHigh(1000);
    image.SetDacAlarm(20);
    image.SetLpfTimeConst(1);
    image.SetDacMode(quint8(mode));
    image.SetRaw32(CParamDravo::OffDacCalLow, lowBits);
    image.SetRaw32(CParamDravo::OffDacCalHigh, highBits);
    const ParamCheckResult r = CheckParams(ParamValuesOf(image), &rec);
    QCOMPARE(r.check, check);
    QCOMPARE(r.text, text);
    QCOMPARE(r.focus, check == ParamCheck::Ok ? ParamField::None : ParamField::DacCalibration);

    // Checked before the band, whose warning would let the write go on.
    image.SetRangeHigh(1);
    // With the range now 0 to 1 this is below the smallest band of 0.001. A bad calibration must
    // still be the one reported; a good or absent one lets the band warning through.
    image.SetPeakFilterBand(0.0005f);
    QCOMPARE(CheckParams(ParamValuesOf(image), &rec).check,
             check == ParamCheck::Ok ? ParamCheck::BandTooSmall : check);
}

void TestParamRules::rangeMessageFormatsLimits()
{
    const tagSTSENSORS rec = Record(4, 20.5f);
    ParamValues v;
    // 3 is below the limit of 4 and brings up the message, whose limits have two decimals even
    // where the value needs fewer.
    v.RangeLow = 3;
    v.RangeHigh = 20;
    QVERIFY(CheckParams(v, &rec).text.endsWith(QStringLiteral("между 4.00 и 20.50")));
}

void TestParamRules::bounds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("outLow");
    QTest::addColumn<float>("outHigh");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("lowText");
    QTest::addColumn<QString>("highText");
    const QString v = QStringLiteral("В");
    const QString ma = QStringLiteral("мА");
    // The tolerance on each side is a tenth of the output span. For mode 0 the span is 5, so both
    // ends may be off by 0.5: -0.5 to 0.5 and 4.5 to 5.5.
    QTest::newRow("0") << 0 << 0.f << 5.f << v << "-0.50 и 0.50"
                       << "4.50 и 5.50";
    QTest::newRow("1") << 1 << 0.f << 10.f << v << "-1.00 и 1.00"
                       << "9.00 и 11.00";
    QTest::newRow("2") << 2 << -5.f << 5.f << v << "-6.00 и -4.00"
                       << "4.00 и 6.00";
    QTest::newRow("3") << 3 << -10.f << 10.f << v << "-12.00 и -8.00"
                       << "8.00 и 12.00";
    // The span of 16 gives a tolerance of 1.6, so 4 becomes 2.4 to 5.6 and 20 becomes 18.4 to
    // 21.6.
    QTest::newRow("4 as 5") << 4 << 4.f << 20.f << ma << "2.40 и 5.60"
                            << "18.40 и 21.60";
    QTest::newRow("5") << 5 << 4.f << 20.f << ma << "2.40 и 5.60"
                       << "18.40 и 21.60";
    QTest::newRow("6") << 6 << 0.f << 20.f << ma << "-2.00 и 2.00"
                       << "18.00 и 22.00";
    QTest::newRow("9 as 6") << 9 << 0.f << 20.f << ma << "-2.00 и 2.00"
                            << "18.00 и 22.00";
}

void TestParamRules::bounds()
{
    QFETCH(int, mode);
    QFETCH(float, outLow);
    QFETCH(float, outHigh);
    QFETCH(QString, unit);
    QFETCH(QString, lowText);
    QFETCH(QString, highText);
    const DacCalibrationBounds b = CalibrationBounds(mode);
    QCOMPARE(b.OutLow, outLow);
    QCOMPARE(b.OutHigh, outHigh);
    QCOMPARE(b.OutUnit, unit);
    const QString prefix = QStringLiteral("Значение данной калибровки ЦАП должно быть между ");
    // Compared as text with two decimals, which hides a last-digit error in the limits.
    // boundsAcceptTypedEnds() checks the ends themselves.
    QCOMPARE(CalibrationRangeText(b.CalLowMin, b.CalLowMax), prefix + lowText);
    QCOMPARE(CalibrationRangeText(b.CalHighMin, b.CalHighMax), prefix + highText);
}

void TestParamRules::boundsAcceptTypedEnds_data()
{
    // What the user types, read as a double and narrowed to a float.
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("failing");
    // 2.4 has no exact float. The limit must not end up above the float nearest to 2.4, or the
    // very number shown in the message would be refused when typed.
    QTest::newRow("5 at low ends") << 5 << 2.4 << 18.4 << 0;
    QTest::newRow("5 at high ends") << 5 << 5.6 << 21.6 << 0;
    QTest::newRow("5 low 2.39") << 5 << 2.39 << 20.0 << 1;
    QTest::newRow("5 low 5.61") << 5 << 5.61 << 20.0 << 1;
    QTest::newRow("5 high 21.61") << 5 << 4.0 << 21.61 << 2;
    // Both values are wrong; the answer is 1, as the low one is checked first.
    QTest::newRow("5 both wrong: low first") << 5 << 2.0 << 30.0 << 1;
    QTest::newRow("0 ends") << 0 << -0.5 << 5.5 << 0;
    QTest::newRow("0 high 4.49") << 0 << 0.0 << 4.49 << 2;
    QTest::newRow("6 0.05 19.9") << 6 << 0.05 << 19.9 << 0;
    QTest::newRow("6 ends") << 6 << -2.0 << 22.0 << 0;
    QTest::newRow("4 as 5") << 4 << 2.4 << 21.6 << 0;
    // The inner ends: 1.0 is the highest low value of mode 1 and 9.0 its lowest high value.
    QTest::newRow("1 ends") << 1 << 1.0 << 9.0 << 0;
    QTest::newRow("2 ends") << 2 << -6.0 << 4.0 << 0;
    QTest::newRow("3 ends") << 3 << -8.0 << 12.0 << 0;
}

void TestParamRules::boundsAcceptTypedEnds()
{
    QFETCH(int, mode);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, failing);
    // The result names the failing value: 0 for none, 1 for the low one, 2 for the high one. The
    // narrowing to float happens here, before the comparison.
    QCOMPARE(CheckCalibration(float(low), float(high), CalibrationBounds(mode)), failing);
}

void TestParamRules::proposal_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("lowBits");
    QTest::addColumn<quint32>("highBits");
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    const quint32 erased = 0xFFFFFFFFu;
    const quint32 four = 0x40800000u;    // 4.0
    const quint32 fourOne = 0x40833333u; // 4.1
    const quint32 twenty = 0x41A00000u;  // 20.0
    // With nothing stored, the proposal is the nominal output of the mode: 4 and 20 for mode 5.
    QTest::newRow("5 both unset") << 5 << erased << erased << 4.f << 20.f;
    QTest::newRow("0 both unset") << 0 << erased << erased << 0.f << 5.f;
    // The stored 4.1 is dropped because its partner is absent. The pair is kept or replaced as a
    // whole, so a stored end is never mixed with a nominal one.
    QTest::newRow("only high unset") << 5 << fourOne << erased << 4.f << 20.f;
    QTest::newRow("only low unset, F0") << 6 << 0xF0000000u << twenty << 0.f << 20.f;
    QTest::newRow("both set") << 5 << four << twenty << 4.f << 20.f;
    // 4.1 differs from the nominal 4, which shows that stored values are kept; the row before
    // would pass either way.
    QTest::newRow("set, kept") << 5 << fourOne << twenty << FromBits(fourOne) << 20.f;
    // A top byte of EF makes a huge negative number, far outside the limits, and it is still
    // proposed. Whether a proposal fits is for CheckCalibration to say.
    QTest::newRow("EF is set") << 5 << 0xEF000000u << twenty << FromBits(0xEF000000u) << 20.f;
}

void TestParamRules::proposal()
{
    QFETCH(int, mode);
    QFETCH(quint32, lowBits);
    QFETCH(quint32, highBits);
    QFETCH(float, low);
    QFETCH(float, high);
    CParamDravo image;
    image.SetDacMode(quint8(mode));
    image.SetRaw32(CParamDravo::OffDacCalLow, lowBits);
    image.SetRaw32(CParamDravo::OffDacCalHigh, highBits);
    // No row expects -1, so an output that is left unset shows as a failure.
    float calLow = -1, calHigh = -1;
    ProposeCalibration(image, CalibrationBounds(mode), calLow, calHigh);
    QCOMPARE(calLow, low);
    QCOMPARE(calHigh, high);
}

void TestParamRules::checkCalibration_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("inRange");
    // Both ends belong to the range, which for the low value of mode 5 is 2.4 to 5.6.
    QTest::newRow("min") << 2.4f << true;
    QTest::newRow("max") << 5.6f << true;
    // A NaN must be refused, so the test has to ask whether the value is inside, not whether it is
    // outside.
    QTest::newRow("nan") << kNaN << false;
    QTest::newRow("inf") << kInf << false;
    QTest::newRow("below") << 2.3999f << false;
}

void TestParamRules::checkCalibration()
{
    QFETCH(float, value);
    QFETCH(bool, inRange);
    const DacCalibrationBounds b = CalibrationBounds(5);
    QCOMPARE(CalibrationInRange(value, b.CalLowMin, b.CalLowMax), inRange);
}

QTEST_GUILESS_MAIN(TestParamRules)
#include "tst_paramrules.moc"
