#pragma once

#include "model/Result.h"
#include "model/Store.h"

#include <QList>
#include <QString>

class QSqlDatabase;

// The records of provisioning in a plant's store: a row each, the report's
// columns with the station and the user, known by their time, station and
// port, so that one sent twice is kept once.
class CPgRecords
{
public:
    // A record without a station or a user is this one's, as they are now.
    CPgRecords();

    // The records in one transaction; the number added.
    CResultOf<int> Insert(QSqlDatabase db, const QList<IStore::Record>& records) const;

private:
    QString m_Station;
    QString m_User;
};
