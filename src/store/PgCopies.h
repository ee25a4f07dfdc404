#pragma once

#include "model/Result.h"
#include "model/SensorCatalog.h"
#include "model/Store.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The copies in a plant's store: a row each, with its unit, time, origin,
// station, user, sensor and SHA-256, and a read of the same bytes as the
// unit's newest copy noted as that copy's seen time instead of a row. Listed
// back, each copy is checked as a file would be.
class CPgCopies
{
public:
    struct Row
    {
        QString unit;
        QDateTime utc;
        IStore::Origin origin = IStore::Origin::Read;
        QByteArray image;
        QString sha256;
        int sensorIndex = -1;
        QDateTime seen; // the same bytes read again later, as a folder noted it
    };

    // How the reads among the rows are weighed.
    enum class Reads
    {
        Now, // a read just made, against the unit's newest copy
        Past // copies of the past, each against the newest copy at its time
    };

    // `sensors`: for the sensor index kept with each copy. This station and
    // user, as they are now, make the rows.
    explicit CPgCopies(SensorCatalog sensors);

    Row MakeRow(const QByteArray& image, IStore::Origin origin, const QDateTime& utc,
                const QDateTime& seen = QDateTime()) const;

    // The rows in one transaction, each unit's row locked to the end, so that
    // two stations keeping one unit at once take turns; the number of copies
    // added (a read of the same bytes, or a copy there already, adds none).
    CResultOf<int> Insert(QSqlDatabase db, const QList<Row>& rows, Reads reads) const;

    // One unit's copies, oldest first.
    static CResultOf<QList<IStore::Copy>> List(QSqlDatabase db, const QString& unit);
    // Why a row of `size` bytes is no copy to load: of another size, or its
    // SHA-256 does not match.
    static QString DamagedText(qint64 size);
    // The units that have copies, by name.
    static CResultOf<QStringList> Units(QSqlDatabase db);

private:
    SensorCatalog m_Sensors;
    QString m_Station;
    QString m_User;
};
