#include "FuzzSupport.h"

#include "FuzzCheck.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace FuzzEntries {

CParamDravo Pattern(int mul, int add)
{
    CParamDravo p;
    for (int i = 0; i < CParamDravo::Size; ++i)
        p.m_Data[size_t(i)] = quint8(i * mul + add);
    return p;
}

CParamDravo SaneUnit(int mul, int add)
{
    CParamDravo unit = Pattern(mul, add);
    const tagSTSENSORS& rec = BuiltIn()[7];
    unit.SetSensorClass(rec.SensorClass);
    unit.SetSensorType(rec.SensorType);
    unit.SetDacModeMin(5);
    unit.SetDacModeMax(6);
    unit.SetDacMode(5);
    unit.SetRangeLow(0);
    unit.SetRangeHigh(600);
    unit.SetDacAlarm(22);
    unit.SetLpfTimeConst(1);
    unit.SetPeakFilterBand(0);
    unit.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
    unit.SetRaw32(CParamDravo::OffDacCalHigh, 0xFFFFFFFFu);
    return unit;
}

const SensorCatalog& BuiltIn()
{
    static const SensorCatalog sensors = [] {
        SensorCatalog s;
        FillDefaultSensors(s);
        return s;
    }();
    return sensors;
}

const QTemporaryDir& Scratch()
{
    static const QTemporaryDir dir;
    return dir;
}

void WriteScratch(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
}

QString TextOf(uint8_t mode, const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (mode & 1)
        return QString::fromUtf8(bytes);
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsCSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

qint32 RefLeadingInt(QStringView t)
{
    qsizetype i = 0;
    while (i < t.size() && IsCSpace(t[i]))
        ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        neg = t[i++] == u'-';
    long double v = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
        v = std::min<long double>(v * 10 + (t[i++].unicode() - u'0'), 1e12L);
    if (neg)
        v = -v;
    return qint32(std::clamp<long double>(v, std::numeric_limits<qint32>::min(),
                                          std::numeric_limits<qint32>::max()));
}

} // namespace FuzzEntries
