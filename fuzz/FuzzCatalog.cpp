#include "FuzzEntries.h"

#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "cli/ImageReport.h"
#include "model/NumberText.h"
#include "model/ParamRules.h"
#include "model/SensorCatalog.h"

namespace FuzzEntries {
namespace {

bool SameRecord(const tagSTSENSORS& a, const tagSTSENSORS& b)
{
    return a.Name == b.Name && a.ImageFile == b.ImageFile && a.SensorClass == b.SensorClass &&
           a.SensorType == b.SensorType && a.Unit == b.Unit &&
           std::memcmp(&a.LimitLow, &b.LimitLow, sizeof(float)) == 0 &&
           std::memcmp(&a.LimitHigh, &b.LimitHigh, sizeof(float)) == 0;
}

} // namespace

int Catalog(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SensorCatalog parsed = ParseSensorCatalog(bytes);
    FUZZ_CHECK(parsed.size() == kSensorCount);

    // The lines as a text-mode stream gives them.
    QList<QByteArray> lines;
    {
        qsizetype end = bytes.indexOf('\x1A');
        if (end < 0)
            end = bytes.size();
        qsizetype pos = 0;
        while (pos < end && lines.size() < 7 * kSensorCount) {
            const qsizetype lf = bytes.indexOf('\n', pos);
            if (lf < 0 || lf >= end) {
                lines << bytes.mid(pos, end - pos);
                break;
            }
            QByteArray l = bytes.mid(pos, lf - pos);
            if (l.endsWith('\r'))
                l.chop(1);
            lines << l;
            pos = lf + 1;
        }
    }
    SensorCatalog expected;
    if (lines.size() >= 7 * kSensorCount) {
        for (int j = 0; j < kSensorCount; ++j) {
            const auto line = [&](int k) { return DecodeCp1251(lines[7 * j + k]); };
            tagSTSENSORS r;
            r.Name = line(0);
            r.ImageFile = line(1);
            r.SensorClass = quint8(RefLeadingInt(line(2)));
            r.SensorType = quint8(RefLeadingInt(line(3)));
            r.Unit = line(4);
            double v = 0;
            r.LimitLow = NumberText::ParseLeadingDouble(line(5), v) ? float(v) : 0.0f;
            v = 0;
            r.LimitHigh = NumberText::ParseLeadingDouble(line(6), v) ? float(v) : 0.0f;
            expected << r;
        }
    } else {
        FillDefaultSensors(expected);
    }
    for (int j = 0; j < kSensorCount; ++j)
        FUZZ_CHECK(SameRecord(parsed[j], expected[j]));

    // One character for every byte, ASCII unchanged.
    const QString text = DecodeCp1251(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        FUZZ_CHECK(quint8(bytes[i]) >= 0x80 || text[i].unicode() == quint8(bytes[i]));

    // The same through the file, for one input in eight: the load reserves
    // a large read buffer, which would otherwise dominate the fuzzing time.
    if (size % 8 == 0) {
        const QString path = Scratch().filePath(QStringLiteral("Sensors.dat"));
        WriteScratch(path, data, size);
        const SensorCatalog loaded = LoadSensorCatalog(path);
        FUZZ_CHECK(loaded.size() == kSensorCount);
        for (int j = 0; j < kSensorCount; ++j)
            FUZZ_CHECK(SameRecord(loaded[j], parsed[j]));
    }

    // The lookup: the first record with both codes.
    CParamDravo image;
    image.SetSensorClass(size > 0 ? data[0] : 0);
    image.SetSensorType(size > 1 ? data[1] : 0);
    int first = -1;
    for (int j = 0; j < kSensorCount && first < 0; ++j)
        if (parsed[j].SensorClass == image.SensorClass() &&
            parsed[j].SensorType == image.SensorType())
            first = j;
    FUZZ_CHECK(FindSensor(parsed, image) == first);
    // What the sensor dialog and the page show of a record.
    if (first >= 0) {
        FUZZ_CHECK(!ParamRules::RangeLimitsText(parsed[first].LimitLow, parsed[first].LimitHigh)
                        .isEmpty());
        FUZZ_CHECK(!ImageReport::ToText(image, parsed).isEmpty());
    }
    return 0;
}

} // namespace FuzzEntries
