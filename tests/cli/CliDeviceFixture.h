#pragma once

// The fixture of the tests of dravo-cli against simulated converters: a
// folder of their own, and converters whose image files the test looks at.

#include "support/SimProcess.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

class CCliDeviceFixture : public QObject
{
protected:
    QTemporaryDir m_Dir;

    QString Path(const char* name) const { return m_Dir.filePath(QLatin1String(name)); }

    // A converter whose image file the test can look at.
    bool StartSim(CSimProcess& sim, const char* save, QStringList extra = {})
    {
        return sim.Start(QStringList{QStringLiteral("--save"), Path(save)} + extra);
    }
};
