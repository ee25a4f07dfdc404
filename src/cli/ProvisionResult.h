#pragma once

#include "link/WriteOutcome.h"

#include <QString>

// How one converter of a batch ended.
enum class ProvisionResult
{
    Ok,          // written and proved by reading back
    Unverified,  // written, no read-back asked for (--no-verify)
    CheckFailed, // the merged image fails a check on this unit: nothing written
    ReadFailed,  // the unit could not be read: nothing written
    WriteFailed, // the write did not go through (perhaps partly written)
    ProofFailed, // written, but the read-back did not match or failed
    Rejected,    // the converter refused a block
    Interrupted, // a stop came before the unit's write began: nothing written
    // A port of the batch where no unit was worked on, so that it has its
    // row all the same:
    NoAnswer,  // opened, but no converter answered
    NotOpened, // busy, no permission, a server that cannot be reached
};

// The key of a result in the report and in --json: "ok", "check failed", ...
QString ProvisionResultKey(ProvisionResult result);
// The result in the user's words, for the progress lines.
QString ProvisionResultText(ProvisionResult result);
// The batch's one reading of how a unit's write ended.
ProvisionResult ProvisionResultOf(const SafeWrite::Result& result);
