#include "ImageReport.h"

#include "model/NumberText.h"
#include "model/ParamDravo.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace ImageReport {
namespace {

QJsonValue CalValue(const CParamDravo& image, int offset)
{
    if (CParamDravo::IsUnsetFloat(image.Raw32(offset)))
        return QJsonValue::Null;
    return FloatJson(image.Float(offset));
}

QString Text(float v)
{
    return NumberText::FormatValue(double(v));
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
    o.insert(QStringLiteral("SensorClass"), image.SensorClass());
    o.insert(QStringLiteral("SensorType"), image.SensorType());
    o.insert(QStringLiteral("SensorIndex"), index);
    o.insert(QStringLiteral("Sensor"), rec ? QJsonValue(rec->Name) : QJsonValue::Null);
    o.insert(QStringLiteral("Unit"), rec ? QJsonValue(rec->Unit) : QJsonValue::Null);
    o.insert(QStringLiteral("RangeLow"), FloatJson(image.RangeLow()));
    o.insert(QStringLiteral("RangeHigh"), FloatJson(image.RangeHigh()));
    o.insert(QStringLiteral("DacCalLow"), CalValue(image, CParamDravo::OffDacCalLow));
    o.insert(QStringLiteral("DacCalHigh"), CalValue(image, CParamDravo::OffDacCalHigh));
    o.insert(QStringLiteral("DacAlarm"), FloatJson(image.DacAlarm()));
    o.insert(QStringLiteral("DacModeMin"), image.DacModeMin());
    o.insert(QStringLiteral("DacModeMax"), image.DacModeMax());
    o.insert(QStringLiteral("DacMode"), image.DacMode());
    o.insert(QStringLiteral("ColdJunction"), image.ColdJunction());
    o.insert(QStringLiteral("PeakFilterBand"), FloatJson(image.PeakFilterBand()));
    o.insert(QStringLiteral("LpfTimeConst"), FloatJson(image.LpfTimeConst()));
    return o;
}

QString SensorText(const SensorCatalog& sensors, int index)
{
    return index >= 0 ? QStringLiteral("%1 (%2)").arg(index).arg(sensors[index].Name)
                      : QCoreApplication::translate("ImageReport", "нет в каталоге");
}

QString ToText(const CParamDravo& image, const SensorCatalog& sensors)
{
    const int index = FindSensor(sensors, image);
    const tagSTSENSORS* rec = index >= 0 ? &sensors[index] : nullptr;
    const QString unit = rec ? rec->Unit : QString();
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
          << QStringLiteral("DacMode:        %1").arg(image.DacMode())
          << QStringLiteral("ColdJunction:   %1").arg(image.ColdJunction())
          << QStringLiteral("PeakFilterBand: %1 %2").arg(Text(image.PeakFilterBand()), unit)
          << QCoreApplication::translate("ImageReport", "LpfTimeConst:   %1 сек.")
                 .arg(Text(image.LpfTimeConst()));
    for (QString& l : lines)
        l = l.trimmed();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace ImageReport
