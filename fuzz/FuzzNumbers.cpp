#include "FuzzEntries.h"

#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "model/NumberText.h"
#include "model/ParamRules.h"

#include <cmath>
#include <limits>

namespace FuzzEntries {
namespace {

bool InStrictAlphabet(QStringView t)
{
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.' || u == u',' ||
              u == u'e' || u == u'E'))
            return false;
    }
    return true;
}

QStringView CTrimmed(QStringView t)
{
    while (!t.isEmpty() && IsCSpace(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && IsCSpace(t.back()))
        t.chop(1);
    return t;
}

void CheckRules(float f, const SensorCatalog& sensors, int recIndex, int mode)
{
    const tagSTSENSORS& rec = sensors[recIndex];
    // The value in every checked field at once, and in each alone.
    for (int field = 0; field < 6; ++field) {
        ParamRules::ParamValues v;
        v.RangeLow = rec.LimitLow;
        v.RangeHigh = rec.LimitHigh;
        v.LpfTime = 1.0f;
        v.DacAlarm = 0.0f;
        v.FilterBand = 0.0f;
        switch (field) {
        case 0:
            v.RangeLow = f;
            break;
        case 1:
            v.RangeHigh = f;
            break;
        case 2:
            v.LpfTime = f;
            break;
        case 3:
            v.DacAlarm = f;
            break;
        case 4:
            v.FilterBand = f;
            break;
        default:
            v.RangeLow = v.RangeHigh = v.LpfTime = v.DacAlarm = v.FilterBand = f;
            break;
        }
        const ParamRules::ParamCheckResult r = ParamRules::CheckParams(v, &rec);
        FUZZ_CHECK(r.Passed() == (r.check == ParamRules::ParamCheck::Ok ||
                                  r.check == ParamRules::ParamCheck::BandTooSmall));
        FUZZ_CHECK(r.check == ParamRules::ParamCheck::Ok || !r.text.isEmpty());
        if (r.Passed()) {
            // What passes is what may be written: every bound holds.
            FUZZ_CHECK(v.RangeLow >= rec.LimitLow && v.RangeLow <= rec.LimitHigh);
            FUZZ_CHECK(v.RangeHigh >= rec.LimitLow && v.RangeHigh <= rec.LimitHigh);
            FUZZ_CHECK(v.LpfTime >= 0.0f && v.LpfTime <= 320.0f);
            FUZZ_CHECK(std::isfinite(v.DacAlarm) && v.DacAlarm <= 24.0f);
            FUZZ_CHECK(std::isfinite(v.FilterBand) &&
                       (r.ClearBand() || v.FilterBand <= std::fabs(v.RangeHigh - v.RangeLow)));
        }
        FUZZ_CHECK(ParamRules::CheckParams(v, nullptr).check ==
                   ParamRules::ParamCheck::UnknownSensor);
    }
    const ParamRules::DacCalibrationBounds b = ParamRules::CalibrationBounds(mode);
    {
        // A present calibration must fit the mode; an absent one is not looked at.
        ParamRules::ParamValues v;
        v.RangeLow = rec.LimitLow;
        v.RangeHigh = rec.LimitHigh;
        v.LpfTime = 1.0f;
        v.DacMode = mode;
        v.DacCalLow = v.DacCalHigh = f;
        FUZZ_CHECK(ParamRules::CheckParams(v, &rec).Passed());
        v.HasDacCalibration = true;
        const ParamRules::ParamCheckResult r = ParamRules::CheckParams(v, &rec);
        FUZZ_CHECK(r.Passed() == (ParamRules::CheckCalibration(f, f, b) == 0));
        FUZZ_CHECK(r.Passed() || r.focus == ParamRules::ParamField::DacCalibration);
    }
    FUZZ_CHECK(ParamRules::CalibrationInRange(f, b.CalLowMin, b.CalLowMax) ==
               (std::isfinite(f) && f >= b.CalLowMin && f <= b.CalLowMax));
    const int bad = ParamRules::CheckCalibration(f, f, b);
    FUZZ_CHECK(bad >= 0 && bad <= 2);
    if (bad == 0) {
        FUZZ_CHECK(ParamRules::CalibrationInRange(f, b.CalLowMin, b.CalLowMax));
        FUZZ_CHECK(ParamRules::CalibrationInRange(f, b.CalHighMin, b.CalHighMax));
    }
    FUZZ_CHECK(!ParamRules::CalibrationRangeText(b.CalLowMin, b.CalLowMax).isEmpty());
    FUZZ_CHECK(!ParamRules::RangeLimitsText(f, f).isEmpty());
}

} // namespace

int Numbers(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    // As typed into a field (any UTF-16) or as given on a command line (UTF-8).
    const QString text =
        (mode & 1)
            ? QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))
            : QString(reinterpret_cast<const QChar*>(
                          QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))
                              .constData()),
                      qsizetype((size - 1) / 2));
    const SensorCatalog& sensors = BuiltIn();
    const int recIndex = (mode >> 1) % kSensorCount;
    const int dacMode = (mode >> 1) % 8;

    double lead = 0;
    const bool leadOk = NumberText::ParseLeadingDouble(text, lead);
    FUZZ_CHECK(!leadOk || std::isfinite(lead));
    double strict = 0;
    const bool strictOk = NumberText::ParseStrictDouble(text, strict);
    if (strictOk) {
        // A whole number is also a number at the start, and the same one,
        // once its decimal comma is a point.
        double pointed = 0;
        FUZZ_CHECK(NumberText::ParseLeadingDouble(QString(text).replace(u',', u'.'), pointed) &&
                   strict == pointed);
        FUZZ_CHECK(text.count(u',') + text.count(u'.') <= 1);
        FUZZ_CHECK(InStrictAlphabet(CTrimmed(text)));
    }
    FUZZ_CHECK(NumberText::ParseLeadingInt(text) == RefLeadingInt(text));

    if (leadOk) {
        // Shown and read back: precision 17 gives the same double, the
        // field's 6 digits still a number.
        double back = 0;
        FUZZ_CHECK(NumberText::ParseStrictDouble(NumberText::FormatG(lead, 17), back));
        FUZZ_CHECK(back == lead);
        FUZZ_CHECK(NumberText::ParseStrictDouble(NumberText::FormatG(lead), back));
        FUZZ_CHECK(!NumberText::FormatFixed(lead).isEmpty());

        // The edit field: a value beyond the float range is unreadable.
        if (std::fabs(lead) <= double(std::numeric_limits<float>::max())) {
            const float f = float(lead);
            FUZZ_CHECK(std::isfinite(f));
            FUZZ_CHECK(NumberText::ParseStrictDouble(NumberText::FormatShortest(f), back));
            FUZZ_CHECK(float(back) == f);
            CheckRules(f, sensors, recIndex, dacMode);
        }
    }

    if (strictOk) {
        // dravo-cli set: integral fields take 0..255, the others a finite float.
        if (strict == std::floor(strict) && strict >= 0 && strict <= 255) {
            const int code = int(strict);
            const QList<int> offered = ParamRules::OfferedDacModes(quint8(mode), quint8(code));
            FUZZ_CHECK(!offered.contains(4));
            FUZZ_CHECK(ParamRules::DacModePosition(offered, code) < offered.size());
            const ParamRules::DacCalibrationBounds b = ParamRules::CalibrationBounds(code);
            FUZZ_CHECK(b.CalLowMin <= b.CalLowMax && b.CalHighMin <= b.CalHighMax);
        }
        const float f = float(strict);
        if (std::isfinite(f)) {
            CParamDravo image;
            image.SetRangeLow(f);
            image.SetDacCalLow(f);
            FUZZ_CHECK(image.RangeLow() == f);
            float low = 0, high = 0;
            ParamRules::ProposeCalibration(image, ParamRules::CalibrationBounds(dacMode), low,
                                           high);
            CheckRules(f, sensors, recIndex, dacMode);
        }
    }
    return 0;
}

} // namespace FuzzEntries
