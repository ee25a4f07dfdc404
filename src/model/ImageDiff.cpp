#include "ImageDiff.h"

#include "ParamDravo.h"
#include "ParamRules.h"

#include <QStringList>

namespace ImageDiff {
namespace {

// Bytes that neither the converter nor a sensor template owns.
constexpr int kOtherBytesFirst = 80;
constexpr int kOtherBytesLast = 91;

bool SameBytes(const ImageFields::Field& f, const CParamDravo& a, const CParamDravo& b)
{
    for (int i = 0; i < f.Size(); ++i)
        if (a.Byte(f.offset + i) != b.Byte(f.offset + i))
            return false;
    return true;
}

} // namespace

QList<const ImageFields::Field*> DifferentFields(const CParamDravo& a, const CParamDravo& b)
{
    QList<const ImageFields::Field*> differ;
    for (const ImageFields::Field& f : ImageFields::All())
        if (!SameBytes(f, a, b))
            differ << &f;
    return differ;
}

void OtherDifferentBytes(const CParamDravo& a, const CParamDravo& b, QList<int>& deviceOwned,
                         QList<int>& others)
{
    deviceOwned.clear();
    others.clear();
    for (int i = 0; i < CParamDravo::Size; ++i) {
        if (a.Byte(i) == b.Byte(i) || ImageFields::Containing(i))
            continue;
        (IsDeviceOwned(i) ? deviceOwned : others) << i;
    }
}

QString OffsetRuns(const QList<int>& offsets)
{
    QStringList runs;
    for (qsizetype i = 0; i < offsets.size();) {
        qsizetype j = i;
        // Expects ascending offsets, as OtherDifferentBytes makes them. For 0, 1, 2, 120 the first
        // pass stops with j at 2 and gives "0-2"; the next starts at index 3 and gives "120".
        while (j + 1 < offsets.size() && offsets[j + 1] == offsets[j] + 1)
            ++j;
        runs << (i == j ? QString::number(offsets[i])
                        : QStringLiteral("%1-%2").arg(offsets[i]).arg(offsets[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

QList<PageValue> ChangedPageValues(const CParamDravo& image, const CParamDravo& device)
{
    CParamDravo sent = image;
    MergeDeviceData(sent, device);
    if (ParamRules::BandTooSmall(sent.PeakFilterBand(), sent.RangeLow(), sent.RangeHigh()))
        sent.SetPeakFilterBand(0.0f);
    bool sensor = false;
    bool otherBytes = false;
    QList<const ImageFields::Field*> fields;
    for (int i = 0; i < CParamDravo::Size; ++i) {
        if (sent.Byte(i) == device.Byte(i))
            continue;
        // Whatever has no field of its own on the page came with the sensor,
        // but for the stretch that is nobody's.
        const ImageFields::Field* f = ImageFields::Containing(i);
        if (f && f->OnPage()) {
            if (!fields.contains(f))
                fields << f;
        } else if (i >= kOtherBytesFirst && i <= kOtherBytesLast) {
            otherBytes = true;
        } else {
            sensor = true;
        }
    }
    QList<PageValue> list;
    if (sensor)
        list << PageValue::Sensor;
    for (const ImageFields::Field* f : ImageFields::OnPage())
        if (fields.contains(f))
            list << FieldValue(f->offset);
    if (otherBytes)
        list << PageValue::OtherBytes;
    return list;
}

} // namespace ImageDiff
