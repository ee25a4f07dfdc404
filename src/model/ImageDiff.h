#pragma once

#include "ImageFields.h"

#include <QList>
#include <QString>

class CParamDravo;

// What differs between two parameter images: the fields of the catalogue one
// by one, the remaining bytes by offset, and the values the parameters page
// shows.
namespace ImageDiff {

// The fields whose bytes differ, in the catalogue's order.
QList<const ImageFields::Field*> DifferentFields(const CParamDravo& a, const CParamDravo& b);

// The offsets that differ outside the fields, split into the bytes the
// converter owns and the others.
void OtherDifferentBytes(const CParamDravo& a, const CParamDravo& b, QList<int>& deviceOwned,
                         QList<int>& others);

// Offsets as short runs: "0-15, 120, 126-127".
QString OffsetRuns(const QList<int>& offsets);

// ---- values of the parameters page ---------------------------------------

// One entry per value that the page shows: each field that has a place on
// the page is one, by its offset. The sensor stands for its class and type
// and for every byte that comes with a sensor template but is on the page
// in no field of its own; bytes 80..91, which neither the converter nor a
// sensor owns and the page does not show, are an entry of their own.
enum class PageValue : int
{
    Sensor = -1,
    OtherBytes = -2,
};
constexpr PageValue FieldValue(int offset)
{
    return PageValue(offset);
}

// The page values a write of `image` would change in a converter holding
// `device`, the sensor first, the fields in the page's order, bytes 80..91
// last: its own bytes are taken from `device` first and a band too small is
// switched off, as a write does.
QList<PageValue> ChangedPageValues(const CParamDravo& image, const CParamDravo& device);

} // namespace ImageDiff
