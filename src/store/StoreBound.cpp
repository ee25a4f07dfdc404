#include "StoreBound.h"

#include <atomic>

namespace {
std::atomic<int> s_Ms{StoreBound::kDefaultSeconds * 1000};
} // namespace

namespace StoreBound {

int Ms()
{
    return s_Ms.load();
}

void SetMs(int ms)
{
    s_Ms.store(ms > 0 ? ms : kDefaultSeconds * 1000);
}

} // namespace StoreBound
