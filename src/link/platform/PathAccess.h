#pragma once

#include "model/Result.h"

#include <QString>

// Whether this process may write `path` now (an existing file or a device
// such as /dev/stdout), asked of the system without opening it; the failure
// carries the system's reason.
CResult CheckWritable(const QString& path);
