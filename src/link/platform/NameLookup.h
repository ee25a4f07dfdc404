#pragma once

#include "model/Result.h"

#include <QString>

// Whether the system's resolver knows `host` (a name or an address), asked
// without connecting; the failure carries the resolver's reason.
CResult ResolveHost(const QString& host);
