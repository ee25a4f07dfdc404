/*
 * Keeps the sensor catalog and unit texts loaded at construction, and finds the current sensor
 * through an index that goes stale until derived again when the work parameters change.
 */
#include "DravoApp.h"

#include "model/DataFiles.h"

#include <QCoreApplication>
#include <QDir>

QStringList DacModeUnits()
{
    const QString volt = QCoreApplication::translate("CDravoApp", "В");
    //: milli-, written before a Latin A in one of the units
    const QString milli = QCoreApplication::translate("CDravoApp", "м");
    // The position is the mode number; mode 4 has no unit.
    return {volt,
            volt,
            volt,
            volt,
            QString(),
            milli + QLatin1Char('A'),
            QCoreApplication::translate("CDravoApp", "мА")};
}

CDravoApp::CDravoApp(const QString& programDir, const QStringList& portPatterns)
    : m_ProgramDir(QDir::cleanPath(programDir)), m_PortPatterns(portPatterns)
{
    m_Sensors = LoadSensorCatalog(DataFiles::CatalogPath(m_ProgramDir));
    // Translated once, so a translator installed later does not change these texts.
    m_Units = DacModeUnits();
}

std::shared_ptr<const IStore> CDravoApp::Store() const
{
    if (m_Store)
        return m_Store;
    if (m_BackupDir.isEmpty())
        return nullptr;
    // Without a set store, each call builds a new one.
    return std::make_shared<CBackupStore>(m_BackupDir);
}

QString CDravoApp::UnitOfMode(int mode) const
{
    // Clamped: -1 reads as mode 0, 9 as mode 6.
    return m_Units.value(qBound(0, mode, 6));
}

void CDravoApp::DeriveSensorIndex()
{
    m_SensorIndex = FindSensor(m_Sensors, m_ParamWork);
}

const tagSTSENSORS* CDravoApp::CurrentSensor() const
{
    if (m_SensorIndex < 0 || m_SensorIndex >= m_Sensors.size())
        return nullptr;
    // Points into m_Sensors, so changing the list can leave it dangling.
    return &m_Sensors[m_SensorIndex];
}
