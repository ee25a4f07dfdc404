#pragma once

#include "link/InterruptedWrite.h"
#include "model/ConverterIdentity.h"

#include <QJsonObject>

#include <optional>

struct CliContext;
class CParamDravo;

// What the commands print of an image and of a converter, in one form.
namespace CommandOutput {

// The image's fields with the converter's versions, and an interrupted
// write of it where the read found one.
QJsonObject ConverterJson(const CliContext& ctx, const CReadConverter& converter,
                          const CParamDravo& image,
                          const std::optional<CInterruptedWrite>& interrupted);
// {"blocksWritten": K, "time": UTC, "station": NAME, "restorable": BOOL}
QJsonObject InterruptedJson(const CInterruptedWrite& interrupted);
// One JSON object a line on standard output.
void PrintJson(CliContext& ctx, const QJsonObject& object);
// The fields that changed, old -> new, as diff lists them; a line of its
// own when none did.
void PrintChanges(CliContext& ctx, const CParamDravo& before, const CParamDravo& after);

} // namespace CommandOutput
