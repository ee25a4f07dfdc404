#pragma once

#include "ParamDravo.h"

// A write that stopped part of the way leaves the converter holding the
// first blocks of the new image and the rest of the earlier one.

// What the converter holds after the first `blocks` blocks of `sent` reached
// it over `before`.
CParamDravo HeldAfter(const CParamDravo& before, const CParamDravo& sent, int blocks);

// How many leading blocks of `held` equal those of `intended`, counting from
// block 0 to the first that differs: 64 when the images are equal.
int LeadingBlocks(const CParamDravo& held, const CParamDravo& intended);

// Which of two images the sensor part (the stretches a sensor template
// gives) of `held` is: its own words for the three cases.
enum class SensorPart
{
    First,  // that of `a`
    Second, // that of `b` (and not `a`)
    Mixed,  // neither: part of one and part of the other
};
SensorPart SensorPartOf(const CParamDravo& held, const CParamDravo& a, const CParamDravo& b);
