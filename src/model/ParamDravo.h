#pragma once

#include <QtGlobal>

#include <array>
#include <cstring>

// One 512-byte parameter image exactly as the converter stores it. Fields are
// read and written in place, little-endian, never through a packed struct:
// two floats sit at odd offsets.
class CParamDravo
{
public:
    static constexpr int Size = 512;
    static constexpr int BlockSize = 8;
    static constexpr int BlockCount = Size / BlockSize;

    // Field offsets.
    enum Offset : int {
        OffSensorClass = 95,
        OffSensorType = 96,
        OffSensorFloat97 = 97,
        OffColdJunction = 102,
        OffSensorFloat106 = 106,
        OffRangeLow = 112,
        OffRangeHigh = 116,
        OffDacCalLow = 128,
        OffDacCalHigh = 132,
        OffDacAlarm = 136,
        OffDacModeMin = 140,
        OffDacModeMax = 141,
        OffDacMode = 142,
        OffPeakFilterBand = 144,
        OffLpfTimeConst = 148,
    };

    CParamDravo();

    std::array<quint8, Size> m_Data{};

    quint8* data() { return m_Data.data(); }
    const quint8* data() const { return m_Data.data(); }

    quint8 Byte(int offset) const { return m_Data.at(offset); }
    void SetByte(int offset, quint8 v) { m_Data.at(offset) = v; }
    float Float(int offset) const;
    void SetFloat(int offset, float v);
    quint32 Raw32(int offset) const;
    void SetRaw32(int offset, quint32 v);

    quint8 SensorClass() const { return Byte(OffSensorClass); }
    void SetSensorClass(quint8 v) { SetByte(OffSensorClass, v); }
    quint8 SensorType() const { return Byte(OffSensorType); }
    void SetSensorType(quint8 v) { SetByte(OffSensorType, v); }
    float SensorFloat97() const { return Float(OffSensorFloat97); }
    float SensorFloat106() const { return Float(OffSensorFloat106); }
    quint8 ColdJunction() const { return Byte(OffColdJunction); }
    void SetColdJunction(quint8 v) { SetByte(OffColdJunction, v); }
    float RangeLow() const { return Float(OffRangeLow); }
    void SetRangeLow(float v) { SetFloat(OffRangeLow, v); }
    float RangeHigh() const { return Float(OffRangeHigh); }
    void SetRangeHigh(float v) { SetFloat(OffRangeHigh, v); }
    float DacCalLow() const { return Float(OffDacCalLow); }
    void SetDacCalLow(float v) { SetFloat(OffDacCalLow, v); }
    float DacCalHigh() const { return Float(OffDacCalHigh); }
    void SetDacCalHigh(float v) { SetFloat(OffDacCalHigh, v); }
    float DacAlarm() const { return Float(OffDacAlarm); }
    void SetDacAlarm(float v) { SetFloat(OffDacAlarm, v); }
    quint8 DacModeMin() const { return Byte(OffDacModeMin); }
    void SetDacModeMin(quint8 v) { SetByte(OffDacModeMin, v); }
    quint8 DacModeMax() const { return Byte(OffDacModeMax); }
    void SetDacModeMax(quint8 v) { SetByte(OffDacModeMax, v); }
    quint8 DacMode() const { return Byte(OffDacMode); }
    void SetDacMode(quint8 v) { SetByte(OffDacMode, v); }
    float PeakFilterBand() const { return Float(OffPeakFilterBand); }
    void SetPeakFilterBand(float v) { SetFloat(OffPeakFilterBand, v); }
    float LpfTimeConst() const { return Float(OffLpfTimeConst); }
    void SetLpfTimeConst(float v) { SetFloat(OffLpfTimeConst, v); }

    // An erased EEPROM cell reads FF FF FF FF: a float whose most significant
    // byte is 0xF0 or more counts as unset.
    static bool IsUnsetFloat(quint32 bits) { return (bits >> 24) >= 0xF0; }
    static bool IsUnsetFloat(float v);
    bool HasDacCalibration() const;

    // The DAC mode as every reader sees it: a stored value above 6 counts as 6.
    int EffectiveDacMode() const { return qMin<int>(DacMode(), 6); }

    bool operator==(const CParamDravo& other) const { return m_Data == other.m_Data; }
};

// Copies the bytes that only the converter may decide (0..79, 120..127, 140,
// 141) from the device image into the working image.
void MergeDeviceData(CParamDravo& work, const CParamDravo& device);

// Copies the sensor-dependent stretches (92..119, 143..147, 152..511).
void CopyTemplateData(CParamDravo& work, const CParamDravo& tmpl);

// True for every byte offset that the converter owns.
bool IsDeviceOwned(int offset);
