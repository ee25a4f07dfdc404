#include "ParamRules.h"

#include "ImageFields.h"
#include "NumberText.h"
#include "ParamDravo.h"
#include "SensorCatalog.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ParamRules {

namespace {
// Ascending, and without 4, so from code 5 on a list position is no longer the code: in the full
// list, code 5 stands at position 4. Convert with DacModePosition and DacModeFromPosition.
constexpr int kModeCodes[] = {0, 1, 2, 3, 5, 6};

// The entries of the mode list by code (4 has none), and of the cold
// junction list by position; kept as the source has them too.
const char* const kModeNames[] = {
    QT_TRANSLATE_NOOP("ParamRules", "Униполярный 0 - 5 В"),
    QT_TRANSLATE_NOOP("ParamRules", "Униполярный 0 - 10 В"),
    QT_TRANSLATE_NOOP("ParamRules", "Биполярный -5 - +5 В"),
    QT_TRANSLATE_NOOP("ParamRules", "Биполярный -10 - +10 В"),
    nullptr,
    QT_TRANSLATE_NOOP("ParamRules", "Ток 4 - 20 мА"),
    QT_TRANSLATE_NOOP("ParamRules", "Ток 0 - 20 мА"),
};
const char* const kColdJunctionNames[] = {
    QT_TRANSLATE_NOOP("ParamRules", "Не учитывать"),
    QT_TRANSLATE_NOOP("ParamRules", "Учитывать"),
};

const char* DacModeName(int code)
{
    // Null both for a code outside the table and for the gap at 4; the callers turn it into an
    // empty string.
    return code >= 0 && code < int(std::size(kModeNames)) ? kModeNames[code] : nullptr;
}

} // namespace

QString DacModeText(int code)
{
    const char* name = DacModeName(code);
    return name ? QCoreApplication::translate("ParamRules", name) : QString();
}

QString DacModeSourceText(int code)
{
    const char* name = DacModeName(code);
    // Bypasses the translator, so the text stays Russian whatever language is installed.
    return name ? QString::fromUtf8(name) : QString();
}

QString DacModeLabel(int code)
{
    const QString entry = DacModeText(code);
    // Code 5 gives "5 (Ток 4 - 20 мА)" in Russian; a code without a name, such as 4 or 9, gives
    // the bare number.
    return entry.isEmpty() ? QString::number(code) : QStringLiteral("%1 (%2)").arg(code).arg(entry);
}

bool DacModeExists(int code)
{
    return std::find(std::begin(kModeCodes), std::end(kModeCodes), code) != std::end(kModeCodes);
}

QList<int> OfferedDacModes(quint8 min, quint8 max)
{
    QList<int> modes;
    for (int code : kModeCodes) {
        // Both ends are inclusive: 1 and 5 give 1, 2, 3, 5. With min above max the list comes out
        // empty.
        if (min <= code && code <= max)
            modes.append(code);
    }
    return modes;
}

int DacModePosition(const QList<int>& modes, int mode)
{
    // Clipped the way EffectiveDacMode does it: with {5, 6} offered, a stored 200 is found at
    // position 1 as mode 6. A mode that is not offered gives -1.
    return int(modes.indexOf(qMin(mode, 6)));
}

QString DacModeNotPermittedText(int mode)
{
    return QCoreApplication::translate("ParamRules",
                                       "Режим работы ЦАП \"%1\" не поддерживается этим "
                                       "прибором.\nВыберите другой режим и повторите запись.")
        .arg(DacModeText(mode));
}

QString DacModeRefusedText(int mode, const QList<int>& offered)
{
    QStringList codes;
    for (int m : offered)
        codes << DacModeLabel(m);
    // An empty offer is worded as "нет", so the parentheses never stand empty.
    return QCoreApplication::translate(
               "ParamRules", "Режим работы ЦАП %1 не поддерживается прибором (допустимы: %2)")
        .arg(DacModeLabel(mode))
        .arg(codes.isEmpty() ? QCoreApplication::translate("ParamRules", "нет")
                             : codes.join(QStringLiteral(", ")));
}

int DacModeFromPosition(const QList<int>& modes, int position)
{
    // No selection (-1) and a position past the end both give -1, which is no mode code.
    if (position < 0 || position >= modes.size())
        return -1;
    return modes.at(position);
}

bool DacModeAllowed(const CParamDravo& image, const CParamDravo& converter)
{
    const int mode = image.EffectiveDacMode();
    // The converter's present mode passes even outside its own offered range: with limits 0..3 and
    // a stored mode 5, an image with 5 is accepted and one with 6 is not. Both sides are clipped
    // first, so 9 and 6 count as the same mode.
    return mode == converter.EffectiveDacMode() ||
           OfferedDacModes(converter.DacModeMin(), converter.DacModeMax()).contains(mode);
}

int ColdJunctionPosition(quint8 value)
{
    return value == 0 ? 0 : 1;
}

QString ColdJunctionText(quint8 value)
{
    // The position is 0 or 1 for any byte, so the index stays inside the two-entry table.
    return QCoreApplication::translate("ParamRules",
                                       kColdJunctionNames[ColdJunctionPosition(value)]);
}

QString ColdJunctionSourceText(quint8 value)
{
    return QString::fromUtf8(kColdJunctionNames[ColdJunctionPosition(value)]);
}

QString ColdJunctionLabel(quint8 value)
{
    // Shows the raw byte, not the position: 255 reads as 255 with the text for "on".
    return QStringLiteral("%1 (%2)").arg(value).arg(ColdJunctionText(value));
}

ParamValues ParamValuesOf(const CParamDravo& image)
{
    ParamValues v;
    for (const ImageFields::Field& f : ImageFields::All())
        if (f.input)
            v.*f.input = image.Float(f.offset);
    v.DacMode = image.EffectiveDacMode();
    v.HasDacCalibration = image.HasDacCalibration();
    return v;
}

QString RangeLimitsText(float limitLow, float limitHigh)
{
    return QCoreApplication::translate(
               "ParamRules", "Значение границ преобразования, для данного типа датчика,\n должно "
                             "быть между %1 и %2")
        .arg(NumberText::FormatFixed(limitLow), NumberText::FormatFixed(limitHigh));
}

QString LpfTimeText()
{
    return QCoreApplication::translate(
        "ParamRules",
        "Значение постоянной времени НЧ-фильтра,\n должно быть между 0 и 320 секунд!");
}

QString DacAlarmText()
{
    return QCoreApplication::translate("ParamRules",
                                       "Значение выхода ЦАП при аварии\n должно быть не более 24!");
}

QString DacCalibrationText(bool low, float min, float max)
{
    return QCoreApplication::translate(
               "ParamRules", "Значение %1 калибровки ЦАП, для данного режима работы ЦАП,\n должно "
                             "быть между %2 и %3.")
               .arg(low ? QCoreApplication::translate("ParamRules", "нижней")
                        : QCoreApplication::translate("ParamRules", "верхней"),
                    NumberText::FormatFixed(min), NumberText::FormatFixed(max)) +
           QLatin1Char('\n') + DacCalibrationButtonRemedy();
}

QString DacCalibrationButtonRemedy()
{
    return QCoreApplication::translate("ParamRules",
                                       "Задайте калибровку кнопкой \"Калибровка ЦАП...\".");
}

QString DacCalibrationFieldsRemedy(int dacMode)
{
    const DacCalibrationBounds b = CalibrationBounds(dacMode);
    return QCoreApplication::translate("ParamRules",
                                       "Задайте калибровку полями DacCalLow (от %1 до %2) и "
                                       "DacCalHigh (от %3 до %4).")
        .arg(NumberText::FormatFixed(b.CalLowMin), NumberText::FormatFixed(b.CalLowMax),
             NumberText::FormatFixed(b.CalHighMin), NumberText::FormatFixed(b.CalHighMax));
}

QString BandTooSmallText()
{
    return QCoreApplication::translate(
        "ParamRules", "Слишком малое значение полосы фильтра.\nФильтр будет отключен!");
}

QString BandTooLargeText()
{
    return QCoreApplication::translate(
        "ParamRules",
        "Слишком большое значение полосы фильтра\n(больше диапазона преобразования)!");
}

QString UnknownSensorText()
{
    return QCoreApplication::translate("ParamRules",
                                       "Тип датчика прибора отсутствует в списке датчиков.\n"
                                       "Выберите тип датчика кнопкой \"Изменить...\".");
}

ParamCheckResult CheckParams(const ParamValues& v, const tagSTSENSORS* rec)
{
    // The focus goes where the field of the check says.
    const auto failed = [](ParamCheck check, const QString& text) {
        return ParamCheckResult{check, text, ImageFields::FocusOf(check)};
    };
    if (!rec)
        return failed(ParamCheck::UnknownSensor, UnknownSensorText());

    // Written as "inside the bounds" so that a value that is not finite fails.
    const auto within = [&](float x) {
        return std::isfinite(x) && x >= rec->LimitLow && x <= rec->LimitHigh;
    };
    if (!within(v.RangeLow))
        return failed(ParamCheck::RangeLow, RangeLimitsText(rec->LimitLow, rec->LimitHigh));
    if (!within(v.RangeHigh))
        return failed(ParamCheck::RangeHigh, RangeLimitsText(rec->LimitLow, rec->LimitHigh));
    if (!LpfTimeAllowed(v.LpfTime))
        return failed(ParamCheck::LpfTime, LpfTimeText());
    if (!DacAlarmAllowed(v.DacAlarm))
        return failed(ParamCheck::DacAlarm, DacAlarmText());
    // Before the band: its warning lets the write go on, and a calibration
    // left from another mode must not get through with it.
    if (v.HasDacCalibration) {
        const DacCalibrationBounds b = CalibrationBounds(v.DacMode);
        const int bad = CheckCalibration(v.DacCalLow, v.DacCalHigh, b);
        if (bad != 0) {
            const bool low = bad == 1;
            return failed(ParamCheck::DacCalibration,
                          DacCalibrationText(low, low ? b.CalLowMin : b.CalHighMin,
                                             low ? b.CalLowMax : b.CalHighMax));
        }
    }

    const float span = std::fabs(v.RangeHigh - v.RangeLow);
    if (!std::isfinite(v.FilterBand))
        return failed(ParamCheck::BandTooLarge, BandTooLargeText());
    // A warning: nothing to correct, so the focus stays.
    if (BandTooSmall(v.FilterBand, v.RangeLow, v.RangeHigh))
        return {ParamCheck::BandTooSmall, BandTooSmallText(), ParamField::None};
    if (v.FilterBand > span)
        return failed(ParamCheck::BandTooLarge, BandTooLargeText());
    return {};
}

ParamCheckResult CheckForConverter(const CParamDravo& image, const CParamDravo& converter,
                                   const SensorCatalog& sensors)
{
    if (!DacModeAllowed(image, converter))
        return {ParamCheck::DacMode,
                DacModeRefusedText(image.DacMode(),
                                   OfferedDacModes(converter.DacModeMin(), converter.DacModeMax())),
                ImageFields::FocusOf(ParamCheck::DacMode)};
    const int index = FindSensor(sensors, image);
    return CheckParams(ParamValuesOf(image), index >= 0 ? &sensors[index] : nullptr);
}

bool LpfTimeAllowed(float seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0f && seconds <= kLpfTimeMax;
}

bool DacAlarmAllowed(float milliamps)
{
    // Bounded from above only; a negative value passes.
    return std::isfinite(milliamps) && milliamps <= kDacAlarmMax;
}

bool BandTooSmall(float band, float rangeLow, float rangeHigh)
{
    const float span = std::fabs(rangeHigh - rangeLow);
    // Zero means the filter is off and is not too small. The share is taken of the absolute span,
    // so reversed limits give the same answer.
    return band > 0.0f && band < span * kBandMinShare;
}

DacCalibrationBounds CalibrationBounds(int dacMode)
{
    DacCalibrationBounds b;
    const QString volt = QCoreApplication::translate("ParamRules", "В");
    const QString milliamp = QCoreApplication::translate("ParamRules", "мА");
    // Codes above 6 use the bounds of mode 6, matching EffectiveDacMode.
    switch (qMin(dacMode, 6)) {
    case 0:
        b.OutLow = 0.0f, b.OutHigh = 5.0f, b.OutUnit = volt;
        break;
    case 1:
        b.OutLow = 0.0f, b.OutHigh = 10.0f, b.OutUnit = volt;
        break;
    case 2:
        b.OutLow = -5.0f, b.OutHigh = 5.0f, b.OutUnit = volt;
        break;
    case 3:
        b.OutLow = -10.0f, b.OutHigh = 10.0f, b.OutUnit = volt;
        break;
    case 6:
        b.OutLow = 0.0f, b.OutHigh = 20.0f, b.OutUnit = milliamp;
        break;
    default: // 4 and 5: 4-20 mA
        b.OutLow = 4.0f, b.OutHigh = 20.0f, b.OutUnit = milliamp;
        break;
    }
    // Each step stored as a 32-bit float, the 10 % worked in double.
    float d = b.OutHigh - b.OutLow;
    d = std::fabs(d);
    // The tolerance is 10 % of the output span on each side of each end. Mode 5: the span is 16, d
    // is 1.6, so the low value may be 2.4..5.6 and the high one 18.4..21.6. Mode 2: the span is
    // 10, d is 1, giving -6..-4 and 4..6.
    d = float(double(d) * 10 / 100);
    b.CalLowMin = b.OutLow - d;
    b.CalLowMax = b.OutLow + d;
    b.CalHighMin = b.OutHigh - d;
    b.CalHighMax = b.OutHigh + d;
    return b;
}

void ProposeCalibration(const CParamDravo& image, const DacCalibrationBounds& bounds, float& calLow,
                        float& calHigh)
{
    // If either cell is erased, both values are replaced by the nominal ends of the output, so
    // that a stored value is never paired with a default one.
    if (CParamDravo::IsUnsetFloat(image.Raw32(CParamDravo::OffDacCalLow)) ||
        CParamDravo::IsUnsetFloat(image.Raw32(CParamDravo::OffDacCalHigh))) {
        calLow = bounds.OutLow;
        calHigh = bounds.OutHigh;
    } else {
        // Taken as stored, without a range test: values left from another mode can lie outside
        // `bounds`, and CheckCalibration is what finds that.
        calLow = image.DacCalLow();
        calHigh = image.DacCalHigh();
    }
}

bool CalibrationInRange(float value, float min, float max)
{
    // Both ends are allowed; NaN and infinities are refused whatever the bounds.
    return std::isfinite(value) && value >= min && value <= max;
}

QString CalibrationRangeText(float min, float max)
{
    return QCoreApplication::translate("ParamRules",
                                       "Значение данной калибровки ЦАП должно быть между %1 и %2")
        .arg(NumberText::FormatFixed(min), NumberText::FormatFixed(max));
}

QString AllowedRangeHint(float min, float max, const QString& unit)
{
    const QString text = QCoreApplication::translate("ParamRules", "Допустимо от %1 до %2")
                             .arg(NumberText::FormatFixed(min), NumberText::FormatFixed(max));
    // The unit is appended after the numbers are filled in: 2.4, 5.6 and "мА" end as "2.40 до 5.60
    // мА.", and without a unit the point follows the number directly.
    return unit.isEmpty() ? text + QLatin1Char('.')
                          : text + QLatin1Char(' ') + unit + QLatin1Char('.');
}

QString RangeLimitsHint(const tagSTSENSORS* rec)
{
    if (!rec)
        return QCoreApplication::translate(
            "ParamRules", "Допустимые границы зависят от датчика: выберите датчик.");
    return AllowedRangeHint(rec->LimitLow, rec->LimitHigh, rec->Unit);
}

QString LpfTimeHint()
{
    return AllowedRangeHint(0.0f, kLpfTimeMax, QCoreApplication::translate("ParamRules", "с"));
}

QString DacAlarmHint(const QString& outUnit)
{
    const QString text = QCoreApplication::translate("ParamRules", "Допустимо не более %1")
                             .arg(NumberText::FormatFixed(kDacAlarmMax));
    return outUnit.isEmpty() ? text + QLatin1Char('.')
                             : text + QLatin1Char(' ') + outUnit + QLatin1Char('.');
}

QString FilterBandHint(float rangeLow, float rangeHigh, const QString& unit)
{
    const float span = std::fabs(rangeHigh - rangeLow);
    // Without a usable span (equal limits, or one that is not finite) there is no band to suggest,
    // so only the "off" value is named.
    if (!std::isfinite(span) || span <= 0.0f)
        return QCoreApplication::translate("ParamRules", "0 — фильтр отключен.");
    const QString spaced = unit.isEmpty() ? QString() : QLatin1Char(' ') + unit;
    // Significant digits rather than two decimals, since the smallest band of a narrow range could
    // otherwise show as 0.00. The three arguments go in together, so a percent sign in the unit is
    // not taken for a placeholder. The unit brings its own leading space.
    return QCoreApplication::translate("ParamRules", "0 — фильтр отключен; иначе от %1 до %2%3.")
        .arg(NumberText::FormatG(span * kBandMinShare, 6), NumberText::FormatG(span, 6), spaced);
}

int CheckCalibration(float calLow, float calHigh, const DacCalibrationBounds& bounds)
{
    // The low value is tested first, so 1 is also the answer when both are out of range; 2 means
    // that the low one is good. CheckParams picks its message by this number.
    if (!CalibrationInRange(calLow, bounds.CalLowMin, bounds.CalLowMax))
        return 1;
    if (!CalibrationInRange(calHigh, bounds.CalHighMin, bounds.CalHighMax))
        return 2;
    return 0;
}

} // namespace ParamRules
