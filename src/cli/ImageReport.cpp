/*
 * Turns a parameter image into readable text or JSON, and does the same for the difference between
 * two images. A sensor is looked up in the catalog by FindSensor, and index -1 carries "not found"
 * through to a null or a phrase. The JSON side sends floats through FloatJson and unset
 * calibrations to null, while the text side formats for reading and uses translated labels.
 * Nothing is kept between calls; the results depend on the images and the catalog passed in.
 */
#include "ImageReport.h"

#include "CliContext.h"

#include "model/ImageDiff.h"
#include "model/NumberText.h"
#include "model/ParamDravo.h"
#include "model/ParamRules.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace ImageReport {
namespace {

// The unset mark is a bit pattern, so it is tested on the raw 32 bits before they are taken as a
// float. In JSON an unset calibration and one that is not finite both come out as null.
QJsonValue CalValue(const CParamDravo& image, int offset)
{
    if (CParamDravo::IsUnsetFloat(image.Raw32(offset)))
        return QJsonValue::Null;
    return FloatJson(image.Float(offset));
}

// Rounding for display is left to FormatValue; JSON goes through FloatJson instead, which keeps
// the exact float.
QString Text(float v)
{
    return NumberText::FormatValue(double(v));
}

QJsonValue SensorJson(const SensorCatalog& sensors, const CParamDravo& image)
{
    const int index = FindSensor(sensors, image);
    return index >= 0 ? QJsonValue(sensors[index].Name) : QJsonValue::Null;
}

// Gives the bare value of one side of a difference. Byte kinds return their number at once; the
// float kinds break out of the switch to the shared conversion below. A new kind without a case
// would also land there and have its bytes read as a float, so it needs a case here.
QJsonValue FieldJson(const ImageDiff::Field& f, const CParamDravo& image)
{
    switch (f.kind) {
    case ImageDiff::FieldKind::Byte:
    case ImageDiff::FieldKind::DacMode:
    case ImageDiff::FieldKind::ColdJunction:
        return image.Byte(f.offset);
    case ImageDiff::FieldKind::Calibration:
        // The same null for an unset calibration as in CalValue, so that a difference and a full
        // image agree.
        if (CParamDravo::IsUnsetFloat(image.Raw32(f.offset)))
            return QJsonValue::Null;
        break;
    case ImageDiff::FieldKind::Float:
        break;
    }
    return FloatJson(image.Float(f.offset));
}

// The list entry of a field that has one (DAC mode, cold junction); empty
// otherwise. As the source has it: JSON is the same in every language.
QString FieldName(const ImageDiff::Field& f, const CParamDravo& image)
{
    switch (f.kind) {
    case ImageDiff::FieldKind::DacMode:
        return ParamRules::DacModeSourceText(image.Byte(f.offset));
    case ImageDiff::FieldKind::ColdJunction:
        return ParamRules::ColdJunctionSourceText(image.Byte(f.offset));
    default:
        return QString();
    }
}

// The space belongs to the unit: without one the value stands alone, with no trailing blank.
QString WithUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

// The name with its colon is padded to 15 columns and a space follows, so values start in column
// 17, as in ToText. "PeakFilterBand:" is exactly 15 long; a longer name would push its value to
// the right.
QString Line(const QString& name, const QString& a, const QString& b)
{
    return Printable(QStringLiteral("%1 %2 -> %3")
                         .arg(QStringLiteral("%1").arg(name + QLatin1Char(':'), -15), a, b));
}

} // namespace

QJsonValue FloatJson(float v)
{
    if (!std::isfinite(v))
        return QJsonValue::Null;
    return NumberText::FormatShortest(v).toDouble();
}

// A sensor that is not in the catalog keeps SensorIndex at -1 and gets null for Sensor and Unit.
// All keys are present in every case, so a reader need not test for them.
QJsonObject ToJson(const CParamDravo& image, const SensorCatalog& sensors)
{
    const int index = FindSensor(sensors, image);
    // Points into the catalog, so the catalog must not change while `rec` is in use.
    const tagSTSENSORS* rec = index >= 0 ? &sensors[index] : nullptr;
    QJsonObject o;
    o.insert(QStringLiteral("SensorClass"), image.SensorClass());
    o.insert(QStringLiteral("SensorType"), image.SensorType());
    o.insert(QStringLiteral("SensorIndex"), index);
    o.insert(QStringLiteral("Sensor"), rec ? QJsonValue(rec->Name) : QJsonValue::Null);
    o.insert(QStringLiteral("Unit"), rec ? QJsonValue(rec->Unit) : QJsonValue::Null);
    o.insert(QStringLiteral("RangeLow"), FloatJson(image.RangeLow()));
    o.insert(QStringLiteral("RangeHigh"), FloatJson(image.RangeHigh()));
    // Calibrations are passed by offset rather than by value, since CalValue has to see the raw
    // bits.
    o.insert(QStringLiteral("DacCalLow"), CalValue(image, CParamDravo::OffDacCalLow));
    o.insert(QStringLiteral("DacCalHigh"), CalValue(image, CParamDravo::OffDacCalHigh));
    o.insert(QStringLiteral("DacAlarm"), FloatJson(image.DacAlarm()));
    o.insert(QStringLiteral("DacModeMin"), image.DacModeMin());
    o.insert(QStringLiteral("DacModeMax"), image.DacModeMax());
    o.insert(QStringLiteral("DacMode"), image.DacMode());
    o.insert(QStringLiteral("DacModeName"), ParamRules::DacModeSourceText(image.DacMode()));
    o.insert(QStringLiteral("ColdJunction"), image.ColdJunction());
    o.insert(QStringLiteral("ColdJunctionName"),
             ParamRules::ColdJunctionSourceText(image.ColdJunction()));
    o.insert(QStringLiteral("PeakFilterBand"), FloatJson(image.PeakFilterBand()));
    o.insert(QStringLiteral("LpfTimeConst"), FloatJson(image.LpfTimeConst()));
    return o;
}

// A negative index means no record; any other must be a valid position, as it is not checked
// against the size. The name is put in last, so a "%1" inside it stays as it is.
QString SensorText(const SensorCatalog& sensors, int index)
{
    return index >= 0 ? QStringLiteral("%1 (%2)").arg(index).arg(sensors[index].Name)
                      : QCoreApplication::translate("ImageReport", "нет в каталоге");
}

QString ToText(const CParamDravo& image, const SensorCatalog& sensors)
{
    const int index = FindSensor(sensors, image);
    const tagSTSENSORS* rec = index >= 0 ? &sensors[index] : nullptr;
    // Stays empty for an unknown sensor, which leaves a space at the end of the range lines until
    // they are trimmed below.
    const QString unit = rec ? rec->Unit : QString();
    // The text twin of CalValue: words instead of null for an unset calibration.
    const auto cal = [&](int offset) {
        return CParamDravo::IsUnsetFloat(image.Raw32(offset))
                   ? QCoreApplication::translate("ImageReport", "не задана")
                   : Text(image.Float(offset));
    };
    QStringList lines;
    lines << QStringLiteral("SensorClass:    %1").arg(image.SensorClass())
          << QStringLiteral("SensorType:     %1").arg(image.SensorType())
          << QStringLiteral("Sensor:         %1").arg(SensorText(sensors, index))
          << QStringLiteral("RangeLow:       %1 %2").arg(Text(image.RangeLow()), unit)
          << QStringLiteral("RangeHigh:      %1 %2").arg(Text(image.RangeHigh()), unit)
          << QStringLiteral("DacCalLow:      %1").arg(cal(CParamDravo::OffDacCalLow))
          << QStringLiteral("DacCalHigh:     %1").arg(cal(CParamDravo::OffDacCalHigh))
          << QCoreApplication::translate("ImageReport", "DacAlarm:       %1 мА")
                 .arg(Text(image.DacAlarm()))
          << QStringLiteral("DacModeMin:     %1").arg(image.DacModeMin())
          << QStringLiteral("DacModeMax:     %1").arg(image.DacModeMax())
          << QStringLiteral("DacMode:        %1").arg(ParamRules::DacModeLabel(image.DacMode()))
          << QStringLiteral("ColdJunction:   %1")
                 .arg(ParamRules::ColdJunctionLabel(image.ColdJunction()))
          << QStringLiteral("PeakFilterBand: %1 %2").arg(Text(image.PeakFilterBand()), unit)
          << QCoreApplication::translate("ImageReport", "LpfTimeConst:   %1 сек.")
                 .arg(Text(image.LpfTimeConst()));
    // Takes off the blank left by an empty unit: "RangeLow:       0 " becomes "RangeLow:       0".
    for (QString& l : lines)
        l = l.trimmed();
    // The last line gets its newline too, so the caller prints the text without adding one.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Compares the sensors by catalog index, so two different sensors that are both missing from the
// catalog count as equal here and give no Sensor line. Images with no difference give an empty
// list.
QStringList ChangeLines(const CParamDravo& a, const CParamDravo& b, const SensorCatalog& sensors)
{
    QStringList lines;
    const int sensorA = FindSensor(sensors, a);
    const int sensorB = FindSensor(sensors, b);
    if (sensorA != sensorB)
        lines << Line(QStringLiteral("Sensor"), SensorText(sensors, sensorA),
                      SensorText(sensors, sensorB));
    // ValueText takes the image to show first and the other one second, hence the swapped
    // arguments for the right-hand side. The unit is looked up for each image on its own, because
    // the two sensors may measure in different units.
    for (const ImageDiff::Field* f : ImageDiff::DifferentFields(a, b))
        lines << Line(
            QLatin1String(f->name),
            WithUnit(ImageDiff::ValueText(*f, a, b), ImageDiff::UnitText(*f, a, sensors)),
            WithUnit(ImageDiff::ValueText(*f, b, a), ImageDiff::UnitText(*f, b, sensors)));
    return lines;
}

// Follows ChangeLines in order and in its sensor test, but with raw values: null for what is unset
// or unknown, and numbers that are not formatted for display.
QJsonArray ChangeJson(const CParamDravo& a, const CParamDravo& b, const SensorCatalog& sensors)
{
    QJsonArray list;
    if (FindSensor(sensors, a) != FindSensor(sensors, b))
        list.append(QJsonObject{{QStringLiteral("field"), QStringLiteral("Sensor")},
                                {QStringLiteral("a"), SensorJson(sensors, a)},
                                {QStringLiteral("b"), SensorJson(sensors, b)}});
    for (const ImageDiff::Field* f : ImageDiff::DifferentFields(a, b)) {
        QJsonObject o{{QStringLiteral("field"), QLatin1String(f->name)},
                      {QStringLiteral("a"), FieldJson(*f, a)},
                      {QStringLiteral("b"), FieldJson(*f, b)}};
        const QString unitA = ImageDiff::UnitText(*f, a, sensors);
        const QString unitB = ImageDiff::UnitText(*f, b, sensors);
        // The two keys come together or not at all. If just one side has a unit, say °C in `a`,
        // the object holds "unitA": "°C" and "unitB": "".
        if (!unitA.isEmpty() || !unitB.isEmpty()) {
            o.insert(QStringLiteral("unitA"), unitA);
            o.insert(QStringLiteral("unitB"), unitB);
        }
        const QString nameA = FieldName(*f, a);
        const QString nameB = FieldName(*f, b);
        // Names follow the same rule as units. Fields that are not a list choice have no name on
        // either side and get neither key.
        if (!nameA.isEmpty() || !nameB.isEmpty()) {
            o.insert(QStringLiteral("nameA"), nameA);
            o.insert(QStringLiteral("nameB"), nameB);
        }
        list.append(o);
    }
    return list;
}

} // namespace ImageReport
