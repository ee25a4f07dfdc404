#include "FuzzEntries.h"

#include "CheckedSinks.h"
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "cli/ImageReport.h"
#include "model/ImageFields.h"
#include "model/ImageFile.h"
#include "model/TemplateImage.h"

#include <QDir>
#include <QJsonDocument>

namespace FuzzEntries {

int ImageFiles(const uint8_t* data, size_t size)
{
    const SensorCatalog& sensors = BuiltIn();
    const QString dir = Scratch().path();
    static const bool made = QDir(dir).mkpath(QStringLiteral("ImgEEPROM"));
    FUZZ_CHECK(made);
    constexpr int kIndex = 7;
    const QString path = TemplatePath(dir, sensors[kIndex]);
    WriteScratch(path, data, size);

    const CParamDravo device = Pattern(13, 1), work0 = Pattern(29, 7);
    CParamDravo file;
    const bool whole = size >= size_t(CParamDravo::Size);
    if (whole)
        std::memcpy(file.data(), data, CParamDravo::Size);

    // The template load.
    CParamDravo work = work0;
    CRecordingReporter reporter;
    // A template shorter than an image is refused with a message, changing nothing.
    const CResult loaded = LoadSensorTemplate(kIndex, sensors, dir, {work, device}, nullptr);
    loaded.ShowTo(reporter);
    FUZZ_CHECK(loaded.Ok() == whole);
    FUZZ_CHECK(reporter.m_Texts.isEmpty() == whole);
    reporter.m_Texts.clear();
    CParamDravo expected = work0;
    if (whole) {
        CopyTemplateData(expected, file);
        MergeDeviceData(expected, device);
    }
    FUZZ_CHECK(work == expected);
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (whole && IsDeviceOwned(i))
            FUZZ_CHECK(work.Byte(i) == device.Byte(i));
    // An index outside the catalog changes nothing and says nothing.
    for (int bad : {-1, kSensorCount}) {
        CParamDravo w = work0;
        const CResult refused = LoadSensorTemplate(bad, sensors, dir, {w, device}, nullptr);
        FUZZ_CHECK(!refused && !refused.HasMessage());
        FUZZ_CHECK(w == work0);
    }

    // dravo-cli show: the file's read, then its report.
    CParamDravo shown = work0;
    const CResult readFile = ReadImageFile(path, shown);
    const bool read = readFile.Ok();
    const QString error = readFile.Message();
    FUZZ_CHECK(read == whole);
    FUZZ_CHECK(read ? (shown == file && error.isEmpty()) : (shown == work0 && !error.isEmpty()));
    if (!whole) {
        // The report of any image at all, from whatever bytes there are.
        std::memcpy(shown.data(), data, size);
    }
    const QJsonObject json = ImageReport::ToJson(shown, sensors);
    FUZZ_CHECK(!QJsonDocument(json).toJson().isEmpty());
    FUZZ_CHECK(json.value(QStringLiteral("SensorIndex")).toInt() == FindSensor(sensors, shown));
    const QString text = ImageReport::ToText(shown, sensors);
    // A line for each field of the catalogue, and the sensor's.
    FUZZ_CHECK(text.count(QLatin1Char('\n')) == ImageFields::All().size() + 1);
    return 0;
}

} // namespace FuzzEntries
