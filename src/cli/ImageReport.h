#pragma once

#include "model/SensorCatalog.h"

#include <QJsonObject>
#include <QString>

class CParamDravo;

// The interpreted fields of an image, as text lines and as JSON with the
// image's own field names.
namespace ImageReport {

QJsonObject ToJson(const CParamDravo& image, const SensorCatalog& sensors);
QString ToText(const CParamDravo& image, const SensorCatalog& sensors);

} // namespace ImageReport
