#pragma once

#include "ProvisionPhase.h"
#include "ProvisionRecord.h"
#include "ProvisionResult.h"

#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QString>

class IStore;

// What one worker is given: its port and the batch's settings.
struct ProvisionJob
{
    QString port;
    QString adapter;
    CParamDravo golden;
    const SensorCatalog* sensors = nullptr;
    const IStore* store = nullptr; // copies of the images read and proved; the record
    bool verify = true;
    // Whether the port's open looks for other holders: not for a port the
    // search has just looked at and let go.
    bool lookForHolders = true;
};

// One converter's whole road on its own port, on the calling thread: the
// core's converter session reads it (a copy kept), then writes GOLDEN
// through the core's write road: the same converter still there, merged with
// its own bytes, checked against its own rules, written, read back and
// compared, a copy kept. Never writes a unit whose check fails. A stop asked
// for before the write begins ends the unit's road at its next request, with
// nothing written.
ProvisionRecord ProvisionUnit(const ProvisionJob& job, IProvisionProgress* progress);
