#pragma once

#include "link/WriteOutcome.h"

#include <QJsonObject>

struct CliContext;

// The command line's one reading of how a write ended: its exit status,
// what standard error says, and what --json adds to the image object.
namespace WriteReport {

// 0 when written, 3 for a refusal by a check, 1 otherwise.
int Status(const SafeWrite::Result& result);
// Prints a failure on standard error as one line (the message, then what
// happened: the cause the line saw, how many blocks were written), a refusal
// ending with "Ничего не записано."; nothing for a write that went through.
// Returns Status.
int Report(CliContext& ctx, const SafeWrite::Result& result);
// "verified" (null when not checked), "blocksWritten", and on a failure the
// "error" and "status" that every failed command's JSON has.
void AddJson(QJsonObject& object, const CliContext& ctx, const SafeWrite::Result& result);

} // namespace WriteReport
