#pragma once

#include "SensorCatalog.h"

#include <QList>
#include <QString>

class CParamDravo;

// What differs between two parameter images: the named fields one by one,
// the remaining bytes by offset, and the values the parameters page shows.
namespace ImageDiff {

enum class FieldKind
{
    Byte,
    Float,
    Calibration, // a float that may be unset (an erased cell)
    DacMode,
    ColdJunction,
};

// The unit a field's value is given in.
enum class FieldUnit
{
    None,
    Sensor, // the sensor's unit, from the catalog
    Output, // the DAC output's unit, from the DAC mode
    MilliAmp,
    Seconds,
};

struct Field
{
    const char* name;
    int offset;
    FieldKind kind;
    FieldUnit unit;
    int Size() const
    {
        return kind == FieldKind::Byte || kind == FieldKind::DacMode ||
                       kind == FieldKind::ColdJunction
                   ? 1
                   : 4;
    }
};

// The named fields, in the order dravo-cli shows an image.
const QList<Field>& Fields();

// The named fields whose bytes differ.
QList<const Field*> DifferentFields(const CParamDravo& a, const CParamDravo& b);

// The offsets that differ outside the named fields, split into the bytes the
// converter owns and the others.
void OtherDifferentBytes(const CParamDravo& a, const CParamDravo& b, QList<int>& deviceOwned,
                         QList<int>& others);

// The field's value as text: at most 6 significant digits for a float, or as
// many as it takes to tell it from `other` when both would read the same; an
// unset calibration reads "не задана", a DAC mode and the cold junction have
// their list entry after them.
QString ValueText(const Field& field, const CParamDravo& image, const CParamDravo& other);
// The field's unit in this image (empty when it has none, the value is
// unset or the sensor is not in the catalog).
QString UnitText(const Field& field, const CParamDravo& image, const SensorCatalog& sensors);

// Offsets as short runs: "0-15, 120, 126-127".
QString OffsetRuns(const QList<int>& offsets);

// ---- values of the parameters page ---------------------------------------

// One entry per value that the page shows. The sensor stands for its class
// and type and for every byte that comes with a sensor template but has no
// field of its own; bytes 80..91, which neither the converter nor a sensor
// owns and the page does not show, are an entry of their own.
enum class PageValue
{
    Sensor,
    RangeLow,
    RangeHigh,
    DacAlarm,
    DacMode,
    ColdJunction,
    FilterBand,
    LpfTime,
    DacCalLow,
    DacCalHigh,
    OtherBytes,
};
inline constexpr int kPageValueCount = 11;

// The page values a write of `image` would change in a converter holding
// `device`: its own bytes are taken from `device` first and a band too small
// is switched off, as a write does.
QList<PageValue> ChangedPageValues(const CParamDravo& image, const CParamDravo& device);

} // namespace ImageDiff
