#pragma once

#include "link/PortStatus.h"

#include <QString>

// What the system tells about the adapter behind `path`, where it knows it
// (USB adapters): sysfs and /dev/serial/by-id on Linux. Opens nothing.
PortAdapter AdapterOf(const QString& path);
