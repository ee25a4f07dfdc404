#pragma once

#include "model/Result.h"

class QSqlDatabase;

// The tables of a plant's store, known by the version kept with them: made
// on first use, brought up from an earlier version step by step, and left
// alone when a later program made them.
namespace PgSchema {

// The schema this program makes and understands.
constexpr int kVersion = 3;

// Makes or brings up the schema where needed; the version it has then, or
// why not (a schema newer than this program's is refused: it may hold what
// this one would break).
CResultOf<int> Ensure(QSqlDatabase db);

} // namespace PgSchema
