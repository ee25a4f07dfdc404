#pragma once

#include "model/SensorCatalog.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class CParamDravo;

// The interpreted fields of an image, as text lines and as JSON with the
// image's own field names.
namespace ImageReport {

// A float as JSON: the shortest decimal that reads back to the same float;
// null for a value that is not a number or not finite, which JSON cannot hold.
QJsonValue FloatJson(float v);

QJsonObject ToJson(const CParamDravo& image, const SensorCatalog& sensors);
QString ToText(const CParamDravo& image, const SensorCatalog& sensors);

// "INDEX (NAME)" of catalog record `index`, or that the sensor is not in the catalog (-1).
QString SensorText(const SensorCatalog& sensors, int index);

} // namespace ImageReport
