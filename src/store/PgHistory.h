#pragma once

#include "model/Result.h"
#include "model/Store.h"

class CPgConnection;

// The history of a plant's register as one query on one connection: the
// copies and the writes of the journal that no copy shows, merged and
// ordered by the server, handed on row by row as they come (the driver's
// single-row mode), so that a million copies take one connection and the
// memory of a row. A copy's bytes never come over: the server checks each
// row's size and SHA-256 and gives the sensor's codes. Each row that comes
// renews the connection's bound, so that only a server that stops answering
// ends the listing early.
namespace PgHistory {

// IStore::ListHistory on `connection`: the value says whether the unit is
// in the register.
CResultOf<bool> List(const CPgConnection& connection, const QString& unit,
                     const IStore::Lister& to);

} // namespace PgHistory
