#pragma once

#include <QList>
#include <QString>

class CParamDravo;

// One catalog record: a sensor type, its template file, the pair of codes that
// an image set up for it carries, its unit and the limits of its conversion range.
struct tagSTSENSORS
{
    QString Name;
    QString ImageFile;
    quint8 SensorClass = 0;
    quint8 SensorType = 0;
    QString Unit;
    float LimitLow = 0.0f;
    float LimitHigh = 0.0f;
};

using SensorCatalog = QList<tagSTSENSORS>;

constexpr int kSensorCount = 36;

// The built-in table of 36 sensors.
void FillDefaultSensors(SensorCatalog& sensors);

// The catalog from a Windows-1251 file of 7 lines a record (UTF-8 when the
// file is valid UTF-8 with any non-ASCII byte in it): exactly its first
// 36 records when it has that many complete ones, otherwise the built-in table.
// Never fails and never reports: a missing, locked or short file gives the table.
SensorCatalog LoadSensorCatalog(const QString& path);
// The same on bytes already read (the file's parse, for tests and fuzzing).
SensorCatalog ParseSensorCatalog(const QByteArray& bytes);

// Position of the first record whose codes equal image bytes 95 and 96; -1 if none.
int FindSensor(const SensorCatalog& sensors, const CParamDravo& image);
// The same by the image's two codes alone (as a listing of copies has them).
int FindSensor(const SensorCatalog& sensors, quint8 sensorClass, quint8 sensorType);

// Windows-1251 to UTF-16.
QString DecodeCp1251(const QByteArray& bytes);
