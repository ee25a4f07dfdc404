#pragma once

// What the network port tests share: a simulator behind the real ser2net on
// 127.0.0.1, and the read time-out of their exchanges.

#include "support/Ser2NetProcess.h"
#include "support/SimProcess.h"

#include "link/PortStatus.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtGlobal>

Q_DECLARE_METATYPE(PortState)

// The read time-out of the tests' exchanges: the converter answers well within it.
constexpr int kNetReadMs = 1000;

using NetMode = CSer2NetProcess::Mode;

inline QString NetModeName(NetMode mode)
{
    return mode == NetMode::Raw ? QStringLiteral("socket") : QStringLiteral("rfc2217");
}

// A simulator and a ser2net in front of it; false (and the caller skips or
// fails) when either does not start.
inline bool ServeSim(CSimProcess& sim, CSer2NetProcess& server, NetMode mode,
                     const QStringList& simArgs = {})
{
    if (CSer2NetProcess::Program().isEmpty())
        return false;
    if (!sim.Start(simArgs)) {
        qWarning("dravo-sim did not start");
        return false;
    }
    QString error;
    if (!server.Start(sim.Port(), mode, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}
