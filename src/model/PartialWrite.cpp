#include "PartialWrite.h"

#include <algorithm>

CParamDravo HeldAfter(const CParamDravo& before, const CParamDravo& sent, int blocks)
{
    CParamDravo held = before;
    const int bytes = std::clamp(blocks, 0, int(CParamDravo::BlockCount)) * CParamDravo::BlockSize;
    std::copy_n(sent.m_Data.begin(), bytes, held.m_Data.begin());
    return held;
}

int LeadingBlocks(const CParamDravo& held, const CParamDravo& intended)
{
    for (int b = 0; b < CParamDravo::BlockCount; ++b) {
        const int at = b * CParamDravo::BlockSize;
        if (!std::equal(held.m_Data.begin() + at, held.m_Data.begin() + at + CParamDravo::BlockSize,
                        intended.m_Data.begin() + at))
            return b;
    }
    return CParamDravo::BlockCount;
}

namespace {

bool SameSensorPart(const CParamDravo& x, const CParamDravo& y)
{
    // x with y's sensor stretches is x again only when they hold the same.
    CParamDravo mixed = x;
    CopyTemplateData(mixed, y);
    return mixed == x;
}

} // namespace

SensorPart SensorPartOf(const CParamDravo& held, const CParamDravo& a, const CParamDravo& b)
{
    if (SameSensorPart(held, a))
        return SensorPart::First;
    if (SameSensorPart(held, b))
        return SensorPart::Second;
    return SensorPart::Mixed;
}
