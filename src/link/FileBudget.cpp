#include "FileBudget.h"

#include "platform/FileLimit.h"

#include <algorithm>

namespace FileBudget {

int PortsAtOnce()
{
    return PortsAtOnce(FileLimit::Current(), FileLimit::InUse());
}

int PortsAtOnce(long long limit, long long inUse)
{
    if (limit <= 0)
        return kUnlimited;
    const long long free = limit - std::max(0LL, inUse) - kReserve;
    return int(std::clamp(free / kPerPort, 1LL, (long long)kUnlimited));
}

} // namespace FileBudget
