#pragma once

#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QDateTime>
#include <QString>

#include <optional>

class CBackupStore;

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
};

// The key of a result in the report and in --json: "ok", "check failed", ...
QString ProvisionResultKey(ProvisionResult result);
// The result in the user's words, for the progress lines.
QString ProvisionResultText(ProvisionResult result);

enum class ProvisionPhase
{
    Connecting,
    Reading,
    Identifying,
    Writing,
    Proving,
};

QString ProvisionPhaseText(ProvisionPhase phase);

// The record of one unit: one row of the report, one object of --json.
struct ProvisionRecord
{
    QDateTime utc; // when the unit's road ended
    QString port;
    QString adapter; // the adapter's serial number or by-id name, where known
    bool versionsKnown = false;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    QString unit;   // fingerprint of the unit's own bytes; empty when not read
    QString sensor; // the sensor the unit holds (GOLDEN's once written)
    ProvisionResult result = ProvisionResult::ReadFailed;
    QString message;
    double seconds = 0;
    // The image read back equal after the write: only a proved unit has one.
    std::optional<CParamDravo> proved;
    QString recordFile; // its configuration record (--records); empty: none
};

// What one worker is given: its port and the batch's settings.
struct ProvisionJob
{
    QString port;
    QString adapter;
    CParamDravo golden;
    const SensorCatalog* sensors = nullptr;
    const CBackupStore* backups = nullptr; // copies of the images read and proved
    bool verify = true;
};

// Where the road tells how far it has come; called on the worker's thread.
class IProvisionProgress
{
public:
    virtual ~IProvisionProgress() = default;
    // `done` of `total` steps over the whole road (blocks read, written, read back).
    virtual void Progress(ProvisionPhase phase, int done, int total) = 0;
};

// One converter's whole road on its own port, on the calling thread: open,
// versions, read (a copy kept), then GOLDEN through the core's write road:
// the same converter still there, merged with its own bytes, checked against
// its own rules, written, read back and compared, a copy kept. Never writes
// a unit whose check fails. A stop asked for before the write begins ends
// the unit's road at its next request, with nothing written.
ProvisionRecord ProvisionUnit(const ProvisionJob& job, IProvisionProgress* progress);
