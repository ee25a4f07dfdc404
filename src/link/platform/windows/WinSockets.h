#pragma once

// Winsock started for the process, once, before the first socket call of
// ours (gensio starts it for its own): false when it cannot be.
bool StartWinsock();
