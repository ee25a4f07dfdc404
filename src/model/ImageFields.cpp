#include "ImageFields.h"

#include "NumberText.h"
#include "ParamDravo.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ImageFields {

using ParamRules::ParamCheck;
using ParamRules::ParamField;
using ParamRules::ParamValues;
using Section = PagePlace::Section;

// A row names what it has; every other column keeps its default (which
// GCC 12 warns of for designated initializers all the same).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

const QList<Field>& All()
{
    static const QList<Field> fields{
        {.key = "SensorClass",
         .offset = CParamDravo::OffSensorClass,
         .kind = Kind::Byte,
         .owner = Owner::Template},
        {.key = "SensorType",
         .offset = CParamDravo::OffSensorType,
         .kind = Kind::Byte,
         .owner = Owner::Template},
        {.key = "RangeLow",
         .offset = CParamDravo::OffRangeLow,
         .kind = Kind::Float,
         .unit = Unit::Sensor,
         .owner = Owner::Template,
         .settable = true,
         .checks = {ParamCheck::RangeLow},
         .focus = ParamField::RangeLow,
         .control = ParamField::RangeLow,
         .input = &ParamValues::RangeLow,
         .hint = [](const HintInputs& in) { return ParamRules::RangeLimitsHint(in.sensor); },
         .page = {Section::Parameters, 0, 0, "RangeLow",
                  QT_TRANSLATE_NOOP3("ImageFields", "Границы преобразования:", "page")},
         .recordRow = 1,
         .label = {QT_TRANSLATE_NOOP("ImageFields", "Нижняя граница преобразования:")}},
        // A failed check of the upper limit puts the focus into the lower's field.
        {.key = "RangeHigh",
         .offset = CParamDravo::OffRangeHigh,
         .kind = Kind::Float,
         .unit = Unit::Sensor,
         .owner = Owner::Template,
         .settable = true,
         .checks = {ParamCheck::RangeHigh},
         .focus = ParamField::RangeLow,
         .control = ParamField::RangeHigh,
         .input = &ParamValues::RangeHigh,
         .hint = [](const HintInputs& in) { return ParamRules::RangeLimitsHint(in.sensor); },
         .page = {Section::Parameters, 0, 1, "RangeHigh"},
         .recordRow = 2,
         .label = {QT_TRANSLATE_NOOP("ImageFields", "Верхняя граница преобразования:")}},
        // The calibration is one pair: the record shows it in one row.
        {.key = "DacCalLow",
         .offset = CParamDravo::OffDacCalLow,
         .kind = Kind::Calibration,
         .unit = Unit::Output,
         .settable = true,
         .checks = {ParamCheck::DacCalibration},
         .focus = ParamField::DacCalibration,
         .control = ParamField::DacCalibration,
         .input = &ParamValues::DacCalLow,
         .page = {Section::Calibration, 0, 0, "CalLow",
                  QT_TRANSLATE_NOOP3("ImageFields", "Калибровки ЦАП:", "page")},
         .recordRow = 8,
         .label = {QT_TRANSLATE_NOOP("ImageFields", "Калибровка ЦАП:")}},
        {.key = "DacCalHigh",
         .offset = CParamDravo::OffDacCalHigh,
         .kind = Kind::Calibration,
         .unit = Unit::Output,
         .settable = true,
         .checks = {ParamCheck::DacCalibration},
         .focus = ParamField::DacCalibration,
         .control = ParamField::DacCalibration,
         .input = &ParamValues::DacCalHigh,
         .page = {Section::Calibration, 0, 1, "CalHigh"},
         .recordRow = 8,
         .label = {QT_TRANSLATE_NOOP("ImageFields", "Калибровка ЦАП:")}},
        {.key = "DacAlarm",
         .offset = CParamDravo::OffDacAlarm,
         .kind = Kind::Float,
         .unit = Unit::MilliAmp,
         .settable = true,
         .checks = {ParamCheck::DacAlarm},
         .focus = ParamField::DacAlarm,
         .control = ParamField::DacAlarm,
         .input = &ParamValues::DacAlarm,
         .allowed = ParamRules::DacAlarmAllowed,
         .refused = ParamRules::DacAlarmText,
         .hint = [](const HintInputs& in) { return ParamRules::DacAlarmHint(in.outUnit); },
         .page = {Section::Parameters, 1, 0, "DacAlarm",
                  QT_TRANSLATE_NOOP3("ImageFields", "Значение выхода ЦАП при аварии:", "page")},
         .recordRow = 4,
         .label = {QT_TRANSLATE_NOOP("ImageFields", "Значение выхода ЦАП при аварии:")}},
        {.key = "DacModeMin",
         .offset = CParamDravo::OffDacModeMin,
         .kind = Kind::ModeBound,
         .owner = Owner::Device},
        {.key = "DacModeMax",
         .offset = CParamDravo::OffDacModeMax,
         .kind = Kind::ModeBound,
         .owner = Owner::Device},
        {.key = "DacMode",
         .offset = CParamDravo::OffDacMode,
         .kind = Kind::DacMode,
         .settable = true,
         .checks = {ParamCheck::DacMode},
         .focus = ParamField::DacMode,
         .control = ParamField::DacMode,
         .page = {Section::Parameters, 2, 0, "DacMode",
                  QT_TRANSLATE_NOOP3("ImageFields", "Режим работы ЦАП:", "page")},
         .recordRow = 3,
         .label = {QT_TRANSLATE_NOOP("ImageFields", "Режим работы ЦАП:")}},
        {.key = "ColdJunction",
         .offset = CParamDravo::OffColdJunction,
         .kind = Kind::ColdJunction,
         .owner = Owner::Template,
         .settable = true,
         .page = {Section::Parameters, 3, 0, "ColdJunction",
                  QT_TRANSLATE_NOOP3("ImageFields", "Холодный спай:", "page")},
         .recordRow = 5,
         .label = {QT_TRANSLATE_NOOP("ImageFields", "Холодный спай:")}},
        {.key = "PeakFilterBand",
         .offset = CParamDravo::OffPeakFilterBand,
         .kind = Kind::Float,
         .unit = Unit::Sensor,
         .owner = Owner::Template,
         .settable = true,
         .checks = {ParamCheck::BandTooSmall, ParamCheck::BandTooLarge},
         .focus = ParamField::FilterBand,
         .control = ParamField::FilterBand,
         .input = &ParamValues::FilterBand,
         .hint =
             [](const HintInputs& in) {
                 return ParamRules::FilterBandHint(in.rangeLow, in.rangeHigh,
                                                   in.sensor ? in.sensor->Unit : QString());
             },
         .page = {Section::Parameters, 4, 0, "FilterBand",
                  QT_TRANSLATE_NOOP3("ImageFields", "Полоса пикового фильтра:", "page")},
         .recordRow = 6,
         .label = {QT_TRANSLATE_NOOP("ImageFields", "Полоса пикового фильтра:")}},
        {.key = "LpfTimeConst",
         .offset = CParamDravo::OffLpfTimeConst,
         .kind = Kind::Float,
         .unit = Unit::Seconds,
         .settable = true,
         .checks = {ParamCheck::LpfTime},
         .focus = ParamField::LpfTime,
         .control = ParamField::LpfTime,
         .input = &ParamValues::LpfTime,
         .allowed = ParamRules::LpfTimeAllowed,
         .refused = ParamRules::LpfTimeText,
         .hint = [](const HintInputs&) { return ParamRules::LpfTimeHint(); },
         .page = {Section::Parameters, 5, 0, "LpfTime",
                  QT_TRANSLATE_NOOP3("ImageFields", "Постоянная времени НЧ-фильтра:", "page")},
         .recordRow = 7,
         .label = {QT_TRANSLATE_NOOP("ImageFields", "Постоянная времени НЧ-фильтра:")}},
    };
    return fields;
}

#pragma GCC diagnostic pop

QString Text::Translated() const
{
    return source ? QCoreApplication::translate("ImageFields", source, comment) : QString();
}

const Field* Find(int offset)
{
    for (const Field& f : All())
        if (f.offset == offset)
            return &f;
    return nullptr;
}

const Field& At(int offset)
{
    const Field* f = Find(offset);
    Q_ASSERT(f);
    return *f;
}

const Field* Containing(int byte)
{
    for (const Field& f : All())
        if (byte >= f.offset && byte < f.offset + f.Size())
            return &f;
    return nullptr;
}

const Field* FindKey(const QString& key)
{
    for (const Field& f : All())
        if (key.compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QList<const Field*> OnPage()
{
    QList<const Field*> list;
    for (const Field& f : All())
        if (f.OnPage())
            list << &f;
    std::stable_sort(list.begin(), list.end(), [](const Field* a, const Field* b) {
        return std::tuple(a->page.section, a->page.row, a->page.column) <
               std::tuple(b->page.section, b->page.row, b->page.column);
    });
    return list;
}

QList<const Field*> Settable()
{
    QList<const Field*> list;
    for (const Field* f : OnPage())
        if (f->settable)
            list << f;
    for (const Field& f : All())
        if (f.settable && !f.OnPage())
            list << &f;
    return list;
}

QStringList SettableKeys()
{
    QStringList keys;
    for (const Field* f : Settable())
        keys << QLatin1String(f->key);
    return keys;
}

QList<const Field*> InRecord()
{
    QList<const Field*> list;
    for (const Field& f : All())
        if (f.recordRow > 0)
            list << &f;
    std::stable_sort(list.begin(), list.end(),
                     [](const Field* a, const Field* b) { return a->recordRow < b->recordRow; });
    return list;
}

QString SensorKey()
{
    return QStringLiteral("Sensor");
}

QString CheckKey(ParamCheck check)
{
    // The sensor as a whole: no field of the image says it alone.
    if (check == ParamCheck::UnknownSensor || check == ParamCheck::DemoData)
        return SensorKey();
    QStringList keys;
    for (const Field& f : All())
        if (f.checks.contains(check))
            keys << QLatin1String(f.key);
    return keys.join(QLatin1Char('/'));
}

ParamField FocusOf(ParamCheck check)
{
    if (check == ParamCheck::UnknownSensor || check == ParamCheck::DemoData)
        return ParamField::Sensor;
    for (const Field& f : All())
        if (f.checks.contains(check))
            return f.focus;
    return ParamField::None;
}

QString ValueText(const Field& field, const CParamDravo& image, const CParamDravo& other)
{
    switch (field.kind) {
    case Kind::Byte:
        return QString::number(image.Byte(field.offset));
    case Kind::DacMode:
    case Kind::ModeBound:
        return ParamRules::DacModeLabel(image.Byte(field.offset));
    case Kind::ColdJunction:
        return ParamRules::ColdJunctionLabel(image.Byte(field.offset));
    case Kind::Calibration:
        if (CParamDravo::IsUnsetFloat(image.Raw32(field.offset)))
            return QCoreApplication::translate("ImageFields", "не задана");
        break;
    case Kind::Float:
        break;
    }
    // Two values that differ must not read the same.
    const float v = image.Float(field.offset);
    const float w = other.Float(field.offset);
    const QString text = NumberText::FormatValue(double(v));
    if (std::isnan(v))
        return text;
    if (image.Raw32(field.offset) != other.Raw32(field.offset) &&
        text == NumberText::FormatValue(double(w)))
        return NumberText::FormatShortest(v);
    return text;
}

QString FixedUnitText(Unit unit)
{
    switch (unit) {
    case Unit::MilliAmp:
        return QCoreApplication::translate("ImageFields", "мА");
    case Unit::Seconds:
        return QCoreApplication::translate("ImageFields", "сек.");
    case Unit::None:
    case Unit::Sensor:
    case Unit::Output:
        break;
    }
    return QString();
}

QString UnitText(const Field& field, const CParamDravo& image, const SensorCatalog& sensors)
{
    // An unset value has no unit.
    if (field.kind == Kind::Calibration && CParamDravo::IsUnsetFloat(image.Raw32(field.offset)))
        return QString();
    switch (field.unit) {
    case Unit::Sensor: {
        const int index = FindSensor(sensors, image);
        return index >= 0 ? sensors[index].Unit : QString();
    }
    case Unit::Output:
        return ParamRules::CalibrationBounds(image.DacMode()).OutUnit;
    case Unit::None:
    case Unit::MilliAmp:
    case Unit::Seconds:
        break;
    }
    return FixedUnitText(field.unit);
}

QString EntrySourceText(const Field& field, const CParamDravo& image)
{
    switch (field.kind) {
    case Kind::DacMode:
    case Kind::ModeBound:
        return ParamRules::DacModeSourceText(image.Byte(field.offset));
    case Kind::ColdJunction:
        return ParamRules::ColdJunctionSourceText(image.Byte(field.offset));
    case Kind::Byte:
    case Kind::Float:
    case Kind::Calibration:
        break;
    }
    return QString();
}

} // namespace ImageFields
