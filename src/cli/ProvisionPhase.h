#pragma once

#include <QString>

// Where one unit of a batch is on its road.
enum class ProvisionPhase
{
    Connecting,
    Reading,
    Identifying,
    Writing,
    Proving,
};

QString ProvisionPhaseText(ProvisionPhase phase);

// Where the road tells how far it has come; called on the worker's thread.
class IProvisionProgress
{
public:
    virtual ~IProvisionProgress() = default;
    // `done` of `total` steps over the whole road (blocks read, written, read back).
    virtual void Progress(ProvisionPhase phase, int done, int total) = 0;
};
