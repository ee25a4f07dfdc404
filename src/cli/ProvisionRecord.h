#pragma once

#include "ProvisionResult.h"

#include "link/InterruptedWrite.h"
#include "model/ParamDravo.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The record of one unit of a batch: one row of the report, one object of --json.
struct ProvisionRecord
{
    QDateTime utc; // when the unit's road ended
    QString port;
    QString adapter; // the adapter's serial number or by-id name, where known
    bool versionsKnown = false;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    QString unit; // fingerprint of the unit's own bytes; empty when not read
    // The sensor the unit holds: its own before a write, GOLDEN's once
    // written whole, and what it holds after a write that stopped part of
    // the way (which may be part of each).
    QString sensor;
    ProvisionResult result = ProvisionResult::ReadFailed;
    QString message;
    double seconds = 0;
    // How many of the 64 blocks the unit acknowledged; -1: no write began.
    int blocksWritten = -1;
    // A write to the unit that had not ended, found when it was read: this
    // batch's write took its place.
    std::optional<CInterruptedWrite> interruptedWrite;
    // The image read back equal after the write: only a proved unit has one.
    std::optional<CParamDravo> proved;
    QString recordFile; // its configuration record (--records); empty: none
};
