#include "OutputDrain.h"

#include <QThread>

bool WaitForOutputDrained(const std::function<int()>& queued, const QDeadlineTimer& deadline)
{
    // Polled rather than waited for in the driver (tcdrain), which has no
    // time-out: an adapter that stopped taking data would make it endless.
    for (;;) {
        const int left = queued();
        if (left == 0)
            return true;
        if (left < 0 || deadline.hasExpired())
            return false;
        QThread::usleep(500);
    }
}
