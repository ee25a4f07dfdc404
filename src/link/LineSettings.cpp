#include "LineSettings.h"

#include <atomic>

namespace {

// Each field on its own: a port reads them as it opens, on its own thread.
std::atomic<bool> s_KernelRs485{false};
std::atomic<int> s_NetLatencyMs{0};

} // namespace

LineSettings LineSettings::Current()
{
    LineSettings settings;
    settings.kernelRs485 = s_KernelRs485.load();
    settings.netLatencyMs = s_NetLatencyMs.load();
    return settings;
}

void LineSettings::Set(const LineSettings& settings)
{
    s_KernelRs485 = settings.kernelRs485;
    s_NetLatencyMs = settings.netLatencyMs < 0 ? 0 : settings.netLatencyMs;
}
