#include "DemoTemplate.h"

#include <QCoreApplication>
#include <QList>

#include <cmath>
#include <cstring>

CParamDravo DemoTemplate(const tagSTSENSORS& rec, int index)
{
    CParamDravo img;
    img.m_Data.fill(0);

    // Sensor-dependent bytes that nobody interprets: a pattern of the record,
    // never zero, so that a test can tell which bytes a template load moved.
    const auto pattern = [index](int offset) {
        return quint8((offset * 7 + index * 13) % 251 + 1);
    };
    for (int off : {92, 93, 94, 101, 103, 104, 105, 110, 111, 143})
        img.SetByte(off, pattern(off));
    img.SetFloat(CParamDravo::OffSensorFloat97, 1.5f + float(index));
    img.SetFloat(CParamDravo::OffSensorFloat106, -0.25f * float(index + 1));
    for (int off = 152; off < 192; ++off)
        img.SetByte(off, pattern(off));
    for (int k = 0; k < 80; ++k)
        img.SetFloat(192 + 4 * k, float(index) + 0.5f * float(k) + 0.125f);

    img.SetSensorClass(rec.SensorClass);
    img.SetSensorType(rec.SensorType);
    img.SetColdJunction(rec.SensorClass == 0 ? 1 : 0);
    img.SetRangeLow(rec.LimitLow);
    img.SetRangeHigh(rec.LimitHigh);
    // One hundredth of the span: well inside what the parameter checks allow.
    const float span = std::fabs(rec.LimitHigh - rec.LimitLow);
    img.SetPeakFilterBand(span * 0.01f);

    // Bytes a template load never takes: a fresh converter's defaults.
    img.SetDacMode(5);
    return img;
}

namespace {
// The sensor words and table: bytes a template brings and no setting
// touches, from block 19 on.
constexpr int kSensorDataFirst = 152;
} // namespace

bool CarriesDemoSensorData(const CParamDravo& image)
{
    // The pattern depends only on the record's position, never on its texts.
    // Block by block, and one block is enough: a write cut short leaves the
    // first blocks of one image and the rest of another, and a real
    // converter's sensor data never holds a single block of a demo's.
    const tagSTSENSORS any{};
    QList<CParamDravo> demos;
    for (int index = 0; index < kSensorCount; ++index)
        demos << DemoTemplate(any, index);
    for (int off = kSensorDataFirst; off < CParamDravo::Size; off += CParamDravo::BlockSize)
        for (const CParamDravo& demo : std::as_const(demos))
            if (std::memcmp(image.data() + off, demo.data() + off,
                            size_t(CParamDravo::BlockSize)) == 0)
                return true;
    return false;
}

QString DemoDataRefusedText()
{
    return QCoreApplication::translate(
        "DemoTemplate",
        "В образе данные датчика из демонстрационного шаблона: они выдуманы, это не шаблон "
        "производителя, и в прибор, который хранит настоящие данные датчика, они не "
        "записываются. Смените датчик с шаблонами производителя или возьмите образ, "
        "прочитанный из настоящего прибора.");
}
