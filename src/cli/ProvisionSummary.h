#pragma once

#include "ProvisionRecord.h"

#include "link/DeviceSearch.h"

#include <QList>
#include <QMap>
#include <QString>

class CProvisionDisplay;
struct CliContext;

// What a batch ends with: the summary under the live lines, --json's one
// object, and a row in the report for every port given to it, those where no
// unit was worked on included (no converter answered, or the port could not
// be opened), so that none of them goes unnoticed.
namespace ProvisionSummary {

// The ports of the batch where no unit was worked on, by name.
struct Ports
{
    const QMap<QString, PortProbe>& skipped; // busy, no permission, unreachable
    const QMap<QString, PortProbe>& silent;  // opened, nothing answered
};

// The adapter as the report names it: its serial number, else its stable name.
QString AdapterName(const PortProbe& probe);

// Their rows, appended to the report at `path`; false (and said on the
// display) when one could not be.
bool ReportUnreached(const QString& path, const Ports& ports, CProvisionDisplay& display);

// The summary (the units' results, each failed unit with why, the ports
// without one) and, with --json, the run's object.
void Print(CliContext& ctx, CProvisionDisplay& display, const QList<ProvisionRecord>& records,
           const Ports& ports, int status);

} // namespace ProvisionSummary
