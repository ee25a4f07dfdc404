#pragma once

#include "model/ParamDravo.h"

// A fresh converter's image: the sensor template with the bytes that a unit
// owns (its calibration data, the DAC modes its hardware permits) filled in,
// and the user settings a unit leaves the factory with (4-20 mA, or the
// first output mode it permits when it has no current output).
CParamDravo MakeFreshImage(const CParamDravo& tmpl, quint32 serial, quint8 modeMin, quint8 modeMax);

// The device-owned stretches 0..79 and 120..127: never zero, the same for the
// same serial number and different for different ones.
void FillUnitData(CParamDravo& image, quint32 serial);
