#pragma once

#include "model/ParamRules.h"

#include <QString>

class CParamDravo;

// A refusal of the page's checks in a command line's words: where the
// window's text sends the user to one of its buttons, the command names the
// fields that do the same (DacCalLow and DacCalHigh for the calibration).
namespace CheckText {

// `image` is the one that was checked (its DAC mode gives the bounds).
QString ForCommand(const ParamRules::ParamCheckResult& check, const CParamDravo& image);

} // namespace CheckText
