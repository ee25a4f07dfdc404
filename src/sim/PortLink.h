#pragma once

#include "model/Result.h"

#include <QString>

// --link PATH: the simulator's port under a name of the user's choosing, a
// symbolic link to the pseudo-terminal.

// PATH becomes a link to `target`; an existing link is replaced, any other
// file is left alone (and the failure says so).
CResult MakePortLink(const QString& path, const QString& target);
// Removes PATH only while it is still our link to `target`: another
// simulator may have taken the path over since.
void RemovePortLink(const QString& path, const QString& target);
