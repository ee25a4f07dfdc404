#pragma once

#include <QString>

// Natural order of port names: runs of digits compare as numbers, so that
// ttyUSB2 comes before ttyUSB10 and COM9 before COM10.
bool NaturalLess(const QString& a, const QString& b);
