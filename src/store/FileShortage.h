#pragma once

#include <QString>

// Whether a connection that could not be made failed for this process's own
// lack of descriptors (the limit of open files reached, by it or by the whole
// system), not for the server: `driverText` is what the driver said. Such a
// failure says nothing about the database. Each platform tells its own way
// (platform/<name>/FileShortage.cpp).
bool IsFileShortage(const QString& driverText);
