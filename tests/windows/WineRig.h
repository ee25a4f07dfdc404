#pragma once

// What tests/windows/run.sh sets up around the Windows tests under Wine,
// as they find it: converters served by dravo-sim on pseudo-terminals that
// the Wine prefix maps as COM ports, and folders for what a test keeps.

#include <QString>
#include <QtGlobal>

namespace WineRig {

// The COM port of a converter (dravo-sim) of `role`: "CONVERTER", "SECOND"
// (another unit) or "SILENT" (a port where nothing answers); empty outside
// the rig.
inline QString Port(const char* role)
{
    return qEnvironmentVariable((QByteArray("DRAVO_WIN_") + role).constData());
}

// A path of the rig (an image the simulator keeps, the folder for
// screenshots), as Windows spells it.
inline QString Path(const char* name)
{
    return qEnvironmentVariable((QByteArray("DRAVO_WIN_") + name).constData());
}

} // namespace WineRig

// Ends the test function with the reason when the rig is not there: these
// tests need the converters that tests/windows/run.sh serves.
#define WINE_RIG_PORT(var, role)                                                                   \
    const QString var = WineRig::Port(role);                                                       \
    if (var.isEmpty())                                                                             \
        QSKIP("no converter on a COM port: run under tests/windows/run.sh");
