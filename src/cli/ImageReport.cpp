#include "ImageReport.h"

#include "CliContext.h"

#include "model/ImageDiff.h"
#include "model/ImageFields.h"
#include "model/NumberText.h"
#include "model/ParamDravo.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace ImageReport {
namespace {

using ImageFields::Field;
using ImageFields::Kind;

QJsonValue SensorJson(const SensorCatalog& sensors, const CParamDravo& image)
{
    const int index = FindSensor(sensors, image);
    return index >= 0 ? QJsonValue(sensors[index].Name) : QJsonValue::Null;
}

QJsonValue FieldJson(const Field& f, const CParamDravo& image)
{
    switch (f.kind) {
    case Kind::Byte:
    case Kind::DacMode:
    case Kind::ModeBound:
    case Kind::ColdJunction:
        return image.Byte(f.offset);
    case Kind::Calibration:
        if (CParamDravo::IsUnsetFloat(image.Raw32(f.offset)))
            return QJsonValue::Null;
        break;
    case Kind::Float:
        break;
    }
    return FloatJson(image.Float(f.offset));
}

// A DAC mode and the cold junction carry their list entry beside the number
// (a bound of the permitted modes does not).
bool HasNamedEntry(const Field& f)
{
    return f.kind == Kind::DacMode || f.kind == Kind::ColdJunction;
}

// What show gives of a field: the bounds of the permitted modes as bare
// numbers, a calibration without the output's unit (the mode beside it says it).
QString ShownValue(const Field& f, const CParamDravo& image, const SensorCatalog& sensors)
{
    if (f.kind == Kind::ModeBound)
        return QString::number(image.Byte(f.offset));
    const QString value = ImageFields::ValueText(f, image, image);
    const QString unit =
        f.kind == Kind::Calibration ? QString() : ImageFields::UnitText(f, image, sensors);
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

// The space belongs to the unit: without one the value stands alone, with no trailing blank.
QString WithUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

// "Name:" padded to the column where the values start.
QString Caption(const QString& name)
{
    return QStringLiteral("%1").arg(name + QLatin1Char(':'), -15);
}

QString Line(const QString& name, const QString& a, const QString& b)
{
    return Printable(QStringLiteral("%1 %2 -> %3").arg(Caption(name), a, b));
}

} // namespace

QJsonValue FloatJson(float v)
{
    if (!std::isfinite(v))
        return QJsonValue::Null;
    return NumberText::FormatShortest(v).toDouble();
}

QJsonObject ToJson(const CParamDravo& image, const SensorCatalog& sensors)
{
    const int index = FindSensor(sensors, image);
    const tagSTSENSORS* rec = index >= 0 ? &sensors[index] : nullptr;
    QJsonObject o;
    o.insert(QStringLiteral("SensorIndex"), index);
    o.insert(ImageFields::SensorKey(), rec ? QJsonValue(rec->Name) : QJsonValue::Null);
    o.insert(QStringLiteral("Unit"), rec ? QJsonValue(rec->Unit) : QJsonValue::Null);
    for (const Field& f : ImageFields::All()) {
        const QString key = QLatin1String(f.key);
        o.insert(key, FieldJson(f, image));
        if (HasNamedEntry(f))
            o.insert(key + QStringLiteral("Name"), ImageFields::EntrySourceText(f, image));
    }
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
    QStringList lines;
    for (const Field& f : ImageFields::All()) {
        lines << Caption(QLatin1String(f.key)) + QLatin1Char(' ') + ShownValue(f, image, sensors);
        // The sensor's name follows its codes.
        if (f.offset == CParamDravo::OffSensorType)
            lines << Caption(ImageFields::SensorKey()) + QLatin1Char(' ') +
                         SensorText(sensors, FindSensor(sensors, image));
    }
    for (QString& l : lines)
        l = l.trimmed();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList ChangeLines(const CParamDravo& a, const CParamDravo& b, const SensorCatalog& sensors)
{
    QStringList lines;
    const int sensorA = FindSensor(sensors, a);
    const int sensorB = FindSensor(sensors, b);
    if (sensorA != sensorB)
        lines << Line(ImageFields::SensorKey(), SensorText(sensors, sensorA),
                      SensorText(sensors, sensorB));
    for (const Field* f : ImageDiff::DifferentFields(a, b))
        lines << Line(
            QLatin1String(f->key),
            WithUnit(ImageFields::ValueText(*f, a, b), ImageFields::UnitText(*f, a, sensors)),
            WithUnit(ImageFields::ValueText(*f, b, a), ImageFields::UnitText(*f, b, sensors)));
    return lines;
}

QJsonArray ChangeJson(const CParamDravo& a, const CParamDravo& b, const SensorCatalog& sensors)
{
    QJsonArray list;
    if (FindSensor(sensors, a) != FindSensor(sensors, b))
        list.append(QJsonObject{{QStringLiteral("field"), ImageFields::SensorKey()},
                                {QStringLiteral("a"), SensorJson(sensors, a)},
                                {QStringLiteral("b"), SensorJson(sensors, b)}});
    for (const Field* f : ImageDiff::DifferentFields(a, b)) {
        QJsonObject o{{QStringLiteral("field"), QLatin1String(f->key)},
                      {QStringLiteral("a"), FieldJson(*f, a)},
                      {QStringLiteral("b"), FieldJson(*f, b)}};
        const QString unitA = ImageFields::UnitText(*f, a, sensors);
        const QString unitB = ImageFields::UnitText(*f, b, sensors);
        if (!unitA.isEmpty() || !unitB.isEmpty()) {
            o.insert(QStringLiteral("unitA"), unitA);
            o.insert(QStringLiteral("unitB"), unitB);
        }
        const QString nameA = ImageFields::EntrySourceText(*f, a);
        const QString nameB = ImageFields::EntrySourceText(*f, b);
        if (!nameA.isEmpty() || !nameB.isEmpty()) {
            o.insert(QStringLiteral("nameA"), nameA);
            o.insert(QStringLiteral("nameB"), nameB);
        }
        list.append(o);
    }
    return list;
}

} // namespace ImageReport
