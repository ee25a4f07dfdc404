#pragma once

#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QString>
#include <QStringView>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Images, the catalog, scratch files and text that more than one entry uses.
namespace FuzzEntries {

CParamDravo Pattern(int mul, int add);
// A unit of sensor 7 (a thermocouple, -200..1300) that offers DAC modes 5 and
// 6 and holds settings that its rules pass, so that what the input changes
// decides the check.
CParamDravo SaneUnit(int mul, int add);
const SensorCatalog& BuiltIn();
const QTemporaryDir& Scratch();
void WriteScratch(const QString& path, const uint8_t* data, size_t size);
// The text of a field made by any UTF-8 (mode odd) or any UTF-16, lone
// surrogates and all.
QString TextOf(uint8_t mode, const uint8_t* data, size_t size);
bool IsAsciiDigit(QChar c);
bool IsCSpace(QChar c);
qint32 RefLeadingInt(QStringView t);

} // namespace FuzzEntries
