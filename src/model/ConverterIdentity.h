#pragma once

#include <QString>

class CParamDravo;

// A short stable name of one converter: the first 12 hex digits of the
// SHA-256 of its device-owned bytes, in offset order. The same unit gives the
// same name whatever the rest of its image holds.
QString UnitFingerprint(const CParamDravo& image);
