#pragma once

#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"
#include "store/BackupStore.h"

#include <QString>
#include <QStringList>

#include <memory>

// The application-wide state: created once before the first window and handed
// to every window that needs it. The serial port is not part of it: the link
// thread owns the port (CLinkWorker), so that the windows never touch it.
class CDravoApp
{
public:
    // Loads the catalog from <programDir>/Sensors.dat.
    explicit CDravoApp(const QString& programDir, const QStringList& portPatterns = {});

    QString m_ProgramDir;
    CParamDravo m_ParamWork;
    CParamDravo m_ParamDevice;
    int m_SensorIndex = 0;
    QStringList m_Units;
    quint16 m_DeviceVersion = 0;
    quint16 m_LoaderVersion = 0;
    quint8 m_Connected = 0;
    SensorCatalog m_Sensors;

    // --demo: the demo converter is the only port, with its own templates
    // and copies; the window says so in its title and header.
    bool m_Demo = false;
    // The --ports patterns; empty: the system's serial ports.
    QStringList m_PortPatterns;
    // The network ports of the context menu's list (NetPortList), searched
    // beside the ports of m_PortPatterns.
    QStringList m_NetPorts;
    // Where copies of every image read or written go (--backup-dir); empty: none.
    QString m_BackupDir = CBackupStore::DefaultRoot();
    // The store chosen with --store, $DRAVO_STORE or the context menu; null:
    // the file store in m_BackupDir.
    std::shared_ptr<const IStore> m_Store;
    // The text that named m_Store, as the user gave it; empty: the default.
    QString m_StoreAddress;
    // The store in use: m_Store, else the file store in m_BackupDir; null when
    // no copies are kept.
    std::shared_ptr<const IStore> Store() const;

    // The output unit of a DAC mode (a mode above 6 counts as 6).
    QString UnitOfMode(int mode) const;
    // After every change of the working image: m_SensorIndex follows its
    // sensor bytes, the catalog position or -1.
    void DeriveSensorIndex();
    // The current sensor's record, or nullptr when the image's sensor is not in the catalog.
    const tagSTSENSORS* CurrentSensor() const;
};

// Unit texts by DAC mode 0..6; mode 5 is written with a Latin A.
QStringList DacModeUnits();
