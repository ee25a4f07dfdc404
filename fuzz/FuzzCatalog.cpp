#include "FuzzEntries.h"

#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "cli/ImageReport.h"
#include "model/NumberText.h"
#include "model/ParamRules.h"
#include "model/SensorCatalog.h"

#include <QStringDecoder>

#include <algorithm>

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

    // UTF-8 when the whole file is valid UTF-8 with a byte outside ASCII;
    // Windows-1251 otherwise.
    bool utf8 = false;
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString all = decoder.decode(bytes);
        utf8 = !decoder.hasError() &&
               std::any_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) >= 0x80; });
    }
    // The lines as a text-mode stream gives them.
    QList<QByteArray> lines;
    {
        qsizetype end = bytes.indexOf('\x1A');
        if (end < 0)
            end = bytes.size();
        qsizetype pos = utf8 && bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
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
    // A record whose limit line holds no number makes the file no catalog.
    bool numbers = lines.size() >= 7 * kSensorCount;
    if (numbers) {
        for (int j = 0; j < kSensorCount; ++j) {
            const auto line = [&](int k) {
                return utf8 ? QString::fromUtf8(lines[7 * j + k]) : DecodeCp1251(lines[7 * j + k]);
            };
            tagSTSENSORS r;
            r.Name = line(0);
            r.ImageFile = line(1);
            r.SensorClass = quint8(RefLeadingInt(line(2)));
            r.SensorType = quint8(RefLeadingInt(line(3)));
            r.Unit = line(4);
            double low = 0, high = 0;
            if (!NumberText::ParseLeadingDouble(line(5), low) ||
                !NumberText::ParseLeadingDouble(line(6), high)) {
                numbers = false;
                break;
            }
            r.LimitLow = float(low);
            r.LimitHigh = float(high);
            expected << r;
        }
    }
    if (!numbers) {
        expected.clear();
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
