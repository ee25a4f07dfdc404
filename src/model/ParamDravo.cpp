/*
 * Gives access to the fields of the parameter image and copies parts of it between images. Floats
 * travel as raw 32-bit patterns through the integer accessors, which fix the byte order. Two
 * tables of byte stretches drive the copying, and the first also answers which bytes the converter
 * owns.
 */
#include "ParamDravo.h"

#include <bit>

namespace {

struct Stretch
{
    int first;
    int last; // inclusive
};

constexpr Stretch kDeviceStretches[] = {{0, 79}, {120, 127}, {140, 141}};
// Bytes 80..91, 128..139, 142 and 148..151 are in neither table, so the working image keeps its
// own DAC calibration, alarm value, DAC mode and filter time constant through both copies.
constexpr Stretch kTemplateStretches[] = {{92, 119}, {143, 147}, {152, 511}};

template <std::size_t N>
void CopyStretches(CParamDravo& to, const CParamDravo& from, const Stretch (&stretches)[N])
{
    for (const Stretch& s : stretches)
        std::memcpy(to.data() + s.first, from.data() + s.first, std::size_t(s.last - s.first + 1));
}

} // namespace

CParamDravo::CParamDravo()
{
    SetDacMode(5);
}

quint32 CParamDravo::Raw32(int offset) const
{
    Q_ASSERT(offset >= 0 && offset + 4 <= Size);
    return quint32(m_Data.at(offset)) | quint32(m_Data.at(offset + 1)) << 8 |
           quint32(m_Data.at(offset + 2)) << 16 | quint32(m_Data.at(offset + 3)) << 24;
}

void CParamDravo::SetRaw32(int offset, quint32 v)
{
    Q_ASSERT(offset >= 0 && offset + 4 <= Size);
    for (int i = 0; i < 4; ++i)
        m_Data.at(offset + i) = quint8(v >> (8 * i));
}

float CParamDravo::Float(int offset) const
{
    return std::bit_cast<float>(Raw32(offset));
}

void CParamDravo::SetFloat(int offset, float v)
{
    SetRaw32(offset, std::bit_cast<quint32>(v));
}

bool CParamDravo::IsUnsetFloat(float v)
{
    return IsUnsetFloat(std::bit_cast<quint32>(v));
}

bool CParamDravo::HasDacCalibration() const
{
    // One erased half is enough to make the pair count as absent.
    return !IsUnsetFloat(Raw32(OffDacCalLow)) && !IsUnsetFloat(Raw32(OffDacCalHigh));
}

void MergeDeviceData(CParamDravo& work, const CParamDravo& device)
{
    CopyStretches(work, device, kDeviceStretches);
}

void CopyTemplateData(CParamDravo& work, const CParamDravo& tmpl)
{
    CopyStretches(work, tmpl, kTemplateStretches);
}

bool IsDeviceOwned(int offset)
{
    for (const Stretch& s : kDeviceStretches)
        if (offset >= s.first && offset <= s.last)
            return true;
    return false;
}
