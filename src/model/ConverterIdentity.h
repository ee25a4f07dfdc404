#pragma once

#include "ParamDravo.h"

#include <QString>

// A short stable name of one converter: the first 12 hex digits of the
// SHA-256 of its device-owned bytes, in offset order. The same unit gives the
// same name whatever the rest of its image holds.
QString UnitFingerprint(const CParamDravo& image);

// The converter whose image was read: where it was, its versions and its
// image as read. Only the device-owned bytes and the versions identify it;
// every write goes to this converter, sealed with its versions.
struct CReadConverter
{
    QString port;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    CParamDravo device;

    QString Unit() const { return UnitFingerprint(device); }
};

// Whether the converter that answers with these versions and own bytes is
// the one that was read. A unit with the same own bytes but other versions
// (reflashed) counts as another converter: the image read under its old
// firmware is not its own any more.
bool SameConverter(const CReadConverter& read, quint16 deviceVersion, quint16 loaderVersion,
                   const CParamDravo& device);
