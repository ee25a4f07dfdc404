#pragma once

#include <QtGlobal>

// Ends a connection's socket for both directions without closing it, from
// any thread: whatever waits on it (a read, a poll) returns at once, and the
// descriptor stays its owner's to close. Each platform cuts its own way
// (platform/<name>/SocketCut.cpp).
void CutSocket(qintptr socket);
