#pragma once

#include "ParamDravo.h"
#include "SensorCatalog.h"

// A made-up template image for catalog record `rec` at `index`: what the
// build puts into ImgEEPROM/ for the simulator and the tests, and what a
// simulator started without a manufacturer's template serves. It is not a
// manufacturer's calibration data and must never reach a real converter.
// The same on every call.
CParamDravo DemoTemplate(const tagSTSENSORS& rec, int index);

// Whether `image` holds sensor data of a demo template (its sensor words and
// table, which no setting changes; a block of them is enough): made-up data,
// whatever else was set.
bool CarriesDemoSensorData(const CParamDravo& image);
// Why such an image is not written into a converter that holds real data.
QString DemoDataRefusedText();
