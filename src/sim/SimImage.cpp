#include "SimImage.h"

#include "model/ParamRules.h"

namespace {

// splitmix64: a tiny, well-mixed generator, so that neighbouring serial
// numbers give unrelated bytes.
quint64 Next(quint64& state)
{
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

void FillUnitData(CParamDravo& image, quint32 serial)
{
    quint64 state = serial;
    for (int off = 0; off < CParamDravo::Size; ++off) {
        if (!IsDeviceOwned(off) || off == CParamDravo::OffDacModeMin ||
            off == CParamDravo::OffDacModeMax)
            continue;
        image.SetByte(off, quint8(Next(state) % 255 + 1));
    }
}

CParamDravo MakeFreshImage(const CParamDravo& tmpl, quint32 serial, quint8 modeMin, quint8 modeMax)
{
    CParamDravo image = tmpl;
    FillUnitData(image, serial);
    image.SetDacModeMin(modeMin);
    image.SetDacModeMax(modeMax);
    // 4-20 mA where the unit has it, else the first output it offers: a unit
    // leaves the factory in a mode its hardware permits.
    const QList<int> offered = ParamRules::OfferedDacModes(modeMin, modeMax);
    image.SetDacMode(quint8(offered.isEmpty() || offered.contains(5) ? 5 : offered.first()));
    image.SetDacAlarm(22.0f);
    image.SetLpfTimeConst(1.0f);
    // Never calibrated: the erased EEPROM cells.
    image.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
    image.SetRaw32(CParamDravo::OffDacCalHigh, 0xFFFFFFFFu);
    return image;
}
