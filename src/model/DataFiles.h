#pragma once

#include <QString>

// Data files copied from another system keep their own spelling of names
// (IMGEEPROM/TCPLB.DAT, SENSORS.DAT), and Linux names are case-sensitive.
namespace DataFiles {

// `relative` (a/b/c) under `dir`: the exact spelling when it exists,
// otherwise, component by component, a name differing only in case (the
// first by name when several do). A path that is not found comes back
// spelled as asked, for the messages that name it.
QString Find(const QString& dir, const QString& relative);

// The sensor catalog of a data folder.
QString CatalogPath(const QString& dataDir);

} // namespace DataFiles
