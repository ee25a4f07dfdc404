/*
 * Compares two parameter images byte by byte and reports the result as named fields, leftover
 * offsets or values of the parameters page. The table in Fields() drives all of it: an entry gives
 * an offset and a kind, the kind fixes the width, and bytes outside the entries are sorted by
 * owner. The text functions read an image through the same entries. ChangedPageValues first builds
 * the image a write would send and only then compares it with the device.
 */
#include "ImageDiff.h"

#include "NumberText.h"
#include "ParamDravo.h"
#include "ParamRules.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace ImageDiff {
namespace {

// Bytes that neither the converter nor a sensor template owns.
constexpr int kOtherBytesFirst = 80;
constexpr int kOtherBytesLast = 91;

bool SameBytes(const Field& f, const CParamDravo& a, const CParamDravo& b)
{
    for (int i = 0; i < f.Size(); ++i)
        if (a.Byte(f.offset + i) != b.Byte(f.offset + i))
            return false;
    return true;
}

// The end of a field is exclusive, so a four-byte field at offset 20 would cover 20 to 23. Null
// means that no named field covers the byte.
const Field* FieldAt(int offset)
{
    for (const Field& f : Fields())
        if (offset >= f.offset && offset < f.offset + f.Size())
            return &f;
    return nullptr;
}

} // namespace

const QList<Field>& Fields()
{
    // FieldAt and DifferentFields hand out pointers into this list, so it has to live as long as
    // the program and stay unchanged.
    static const QList<Field> fields{
        {"SensorClass", CParamDravo::OffSensorClass, FieldKind::Byte, FieldUnit::None},
        {"SensorType", CParamDravo::OffSensorType, FieldKind::Byte, FieldUnit::None},
        {"RangeLow", CParamDravo::OffRangeLow, FieldKind::Float, FieldUnit::Sensor},
        {"RangeHigh", CParamDravo::OffRangeHigh, FieldKind::Float, FieldUnit::Sensor},
        {"DacCalLow", CParamDravo::OffDacCalLow, FieldKind::Calibration, FieldUnit::Output},
        {"DacCalHigh", CParamDravo::OffDacCalHigh, FieldKind::Calibration, FieldUnit::Output},
        {"DacAlarm", CParamDravo::OffDacAlarm, FieldKind::Float, FieldUnit::MilliAmp},
        {"DacModeMin", CParamDravo::OffDacModeMin, FieldKind::DacMode, FieldUnit::None},
        {"DacModeMax", CParamDravo::OffDacModeMax, FieldKind::DacMode, FieldUnit::None},
        {"DacMode", CParamDravo::OffDacMode, FieldKind::DacMode, FieldUnit::None},
        {"ColdJunction", CParamDravo::OffColdJunction, FieldKind::ColdJunction, FieldUnit::None},
        {"PeakFilterBand", CParamDravo::OffPeakFilterBand, FieldKind::Float, FieldUnit::Sensor},
        {"LpfTimeConst", CParamDravo::OffLpfTimeConst, FieldKind::Float, FieldUnit::Seconds},
    };
    return fields;
}

QList<const Field*> DifferentFields(const CParamDravo& a, const CParamDravo& b)
{
    QList<const Field*> differ;
    for (const Field& f : Fields())
        if (!SameBytes(f, a, b))
            differ << &f;
    return differ;
}

void OtherDifferentBytes(const CParamDravo& a, const CParamDravo& b, QList<int>& deviceOwned,
                         QList<int>& others)
{
    deviceOwned.clear();
    others.clear();
    for (int i = 0; i < CParamDravo::Size; ++i) {
        // Named fields are left to DifferentFields; the two functions together account for every
        // differing byte.
        if (a.Byte(i) == b.Byte(i) || FieldAt(i))
            continue;
        (IsDeviceOwned(i) ? deviceOwned : others) << i;
    }
}

QString ValueText(const Field& field, const CParamDravo& image, const CParamDravo& other)
{
    switch (field.kind) {
    case FieldKind::Byte:
        return QString::number(image.Byte(field.offset));
    case FieldKind::DacMode:
        return ParamRules::DacModeLabel(image.Byte(field.offset));
    case FieldKind::ColdJunction:
        return ParamRules::ColdJunctionLabel(image.Byte(field.offset));
    case FieldKind::Calibration:
        if (CParamDravo::IsUnsetFloat(image.Raw32(field.offset)))
            return QCoreApplication::translate("ImageDiff", "не задана");
        // A calibration that is set is formatted below like any other float.
        break;
    case FieldKind::Float:
        break;
    }
    // Two values that differ must not read the same.
    const float v = image.Float(field.offset);
    const float w = other.Float(field.offset);
    const QString text = NumberText::FormatValue(double(v));
    // More digits cannot tell one NaN from another, so the text stays as it is.
    if (std::isnan(v))
        return text;
    // For example, 1.0000001 and 1 both round to 1 at six digits, though their bits differ. The
    // shortest exact form then keeps them apart.
    if (image.Raw32(field.offset) != other.Raw32(field.offset) &&
        text == NumberText::FormatValue(double(w)))
        return NumberText::FormatShortest(v);
    return text;
}

QString UnitText(const Field& field, const CParamDravo& image, const SensorCatalog& sensors)
{
    // An unset value has no unit.
    if (field.kind == FieldKind::Calibration &&
        CParamDravo::IsUnsetFloat(image.Raw32(field.offset)))
        return QString();
    switch (field.unit) {
    case FieldUnit::None:
        return QString();
    case FieldUnit::Sensor: {
        const int index = FindSensor(sensors, image);
        return index >= 0 ? sensors[index].Unit : QString();
    }
    case FieldUnit::Output:
        // The mode comes from this image, so the same field can carry different units in the two
        // images being compared.
        return ParamRules::CalibrationBounds(image.DacMode()).OutUnit;
    case FieldUnit::MilliAmp:
        return QCoreApplication::translate("ImageDiff", "мА");
    case FieldUnit::Seconds:
        return QCoreApplication::translate("ImageDiff", "сек.");
    }
    return QString();
}

QString OffsetRuns(const QList<int>& offsets)
{
    QStringList runs;
    for (qsizetype i = 0; i < offsets.size();) {
        qsizetype j = i;
        // Expects ascending offsets, as OtherDifferentBytes makes them. For 0, 1, 2, 120 the first
        // pass stops with j at 2 and gives "0-2"; the next starts at index 3 and gives "120".
        while (j + 1 < offsets.size() && offsets[j + 1] == offsets[j] + 1)
            ++j;
        runs << (i == j ? QString::number(offsets[i])
                        : QStringLiteral("%1-%2").arg(offsets[i]).arg(offsets[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

QList<PageValue> ChangedPageValues(const CParamDravo& image, const CParamDravo& device)
{
    CParamDravo sent = image;
    // The merge comes before the band check, so that the band is judged against the range in the
    // merged image, and both steps come before the comparison.
    MergeDeviceData(sent, device);
    if (ParamRules::BandTooSmall(sent.PeakFilterBand(), sent.RangeLow(), sent.RangeHigh()))
        sent.SetPeakFilterBand(0.0f);
    struct Shown
    {
        int offset;
        PageValue value;
    };
    // Fields without an entry here, such as SensorType and DacModeMin, keep the default value
    // picked in the loop below.
    static const Shown shown[] = {
        {CParamDravo::OffRangeLow, PageValue::RangeLow},
        {CParamDravo::OffRangeHigh, PageValue::RangeHigh},
        {CParamDravo::OffDacAlarm, PageValue::DacAlarm},
        {CParamDravo::OffDacMode, PageValue::DacMode},
        {CParamDravo::OffColdJunction, PageValue::ColdJunction},
        {CParamDravo::OffPeakFilterBand, PageValue::FilterBand},
        {CParamDravo::OffLpfTimeConst, PageValue::LpfTime},
        {CParamDravo::OffDacCalLow, PageValue::DacCalLow},
        {CParamDravo::OffDacCalHigh, PageValue::DacCalHigh},
    };
    // Indexed by the enumerator's number, so kPageValueCount has to grow with PageValue.
    bool changed[kPageValueCount] = {};
    for (int i = 0; i < CParamDravo::Size; ++i) {
        if (sent.Byte(i) == device.Byte(i))
            continue;
        // Whatever has no field of its own came with the sensor, but for the
        // stretch that is nobody's.
        PageValue value = i >= kOtherBytesFirst && i <= kOtherBytesLast ? PageValue::OtherBytes
                                                                       : PageValue::Sensor;
        const Field* f = FieldAt(i);
        // The match is on the field's start, so a change in any of a float's four bytes marks the
        // same value.
        for (const Shown& s : shown)
            if (f && f->offset == s.offset)
                value = s.value;
        changed[int(value)] = true;
    }
    QList<PageValue> list;
    // Gives each changed value once, in the order of the enum, however many of its bytes differ.
    for (int v = 0; v < kPageValueCount; ++v)
        if (changed[v])
            list << PageValue(v);
    return list;
}

} // namespace ImageDiff
