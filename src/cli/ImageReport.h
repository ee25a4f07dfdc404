#pragma once

#include "model/SensorCatalog.h"

#include <QJsonArray>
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

// The named fields that differ from `a` to `b` (the sensor first, when it
// differs), one line each: "RangeLow:       0 °C -> 10 °C". What diff prints,
// and what set, sensor and write print of their change.
QStringList ChangeLines(const CParamDravo& a, const CParamDravo& b, const SensorCatalog& sensors);
// The same as JSON objects: field, a, b (and the units and names where the field has them).
QJsonArray ChangeJson(const CParamDravo& a, const CParamDravo& b, const SensorCatalog& sensors);

} // namespace ImageReport
