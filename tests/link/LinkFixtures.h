#pragma once

// Small helpers shared by the link tests: a known image and a channel that
// counts and optionally damages what passes over another channel.

#include "link/DeviceChannel.h"
#include "model/ImageFile.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QString>

// An image with every byte different from its neighbours and the codes of
// catalog record `sensor`, so that misplaced blocks and the sensor lookup show.
inline CParamDravo PatternImage(const SensorCatalog& sensors, int sensor, quint8 salt = 0)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 37 + 11 + salt);
    image.SetSensorClass(sensors[sensor].SensorClass);
    image.SetSensorType(sensors[sensor].SensorType);
    return image;
}

// A unit of sensor 7 (a thermocouple, -200..1300) that offers 5..6, holds
// `held` and sane settings, so that only what a test changes can fail a check.
inline CParamDravo CheckedUnit(const SensorCatalog& sensors, quint8 salt, quint8 held = 5)
{
    CParamDravo unit = PatternImage(sensors, 7, salt);
    unit.SetDacModeMin(5);
    unit.SetDacModeMax(6);
    unit.SetDacMode(held);
    unit.SetRangeLow(0);
    unit.SetRangeHigh(600);
    unit.SetDacAlarm(22);
    unit.SetLpfTimeConst(1);
    unit.SetPeakFilterBand(0);
    unit.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
    unit.SetRaw32(CParamDravo::OffDacCalHigh, 0xFFFFFFFFu);
    return unit;
}

inline CParamDravo FilledImage(quint8 value)
{
    CParamDravo image;
    image.m_Data.fill(value);
    return image;
}

inline CParamDravo ReadBackImage(const QString& path)
{
    CParamDravo image;
    if (const CResult read = ReadImageFile(path, image); !read)
        qWarning() << read.Message();
    return image;
}

// The bytes of block `index`.
inline QByteArray Block(const CParamDravo& image, int index)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()) + index * CParamDravo::BlockSize,
                      CParamDravo::BlockSize);
}

// Passes everything to the port beneath (a real one or a memory line); counts
// requests, and can change the first byte of the reply to one chosen request
// (counted from 1), as line noise would.
class CCountingChannel final : public IDeviceChannel
{
public:
    explicit CCountingChannel(IDeviceChannel& port) : m_Port(port) {}

    bool IsOpen() const override { return m_Port.IsOpen(); }
    bool Write(const QByteArray& bytes) override
    {
        ++writes;
        m_FirstRead = true;
        return m_Port.Write(bytes);
    }
    bool ReadExact(int count, QByteArray& out) override
    {
        const bool ok = m_Port.ReadExact(count, out);
        if (ok && m_FirstRead && writes == damageRequest && !out.isEmpty())
            out[0] = char(out.at(0) ^ 0x20);
        m_FirstRead = false;
        return ok;
    }

    int writes = 0;
    int damageRequest = 0;

private:
    IDeviceChannel& m_Port;
    bool m_FirstRead = false;
};
