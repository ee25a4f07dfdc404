#pragma once

#include <QDeadlineTimer>

#include <functional>

// Waits until `queued` (the bytes the driver still has to send) is 0, at
// most until `deadline`; false when it did not, or when `queued` cannot say
// (a negative count). RTS may drop only once the last stop bit has left.
bool WaitForOutputDrained(const std::function<int()>& queued, const QDeadlineTimer& deadline);
