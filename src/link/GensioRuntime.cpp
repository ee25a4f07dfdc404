#include "GensioRuntime.h"

#include "platform/GensioLoop.h"

#include <gensio/gensio.h>
#include <gensio/gensio_os_funcs.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

Q_LOGGING_CATEGORY(lcNet, "dravo.link.net", QtWarningMsg)

namespace {

void LogGensio(gensio_os_funcs*, enum gensio_log_levels level, const char* log, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, log, args);
    qCDebug(lcNet, "gensio %s: %s", gensio_log_level_to_str(level), text);
}

class CLoopPool
{
public:
    bool Take(GensioLoop& loop, int& err)
    {
        std::lock_guard lock(GensioSetupLock());
        if (!m_Idle.empty()) {
            loop = m_Idle.back();
            m_Idle.pop_back();
            return true;
        }
        err = AllocateGensioLoop(&loop.o);
        if (err)
            return false;
        gensio_os_funcs_set_vlog(loop.o, LogGensio);
        loop.waiter = gensio_os_funcs_alloc_waiter(loop.o);
        if (!loop.waiter) {
            // Out of memory: the loop is left as it is, never freed (see Give).
            err = GE_NOMEM;
            return false;
        }
        return true;
    }
    void Give(const GensioLoop& loop)
    {
        std::lock_guard lock(GensioSetupLock());
        if (loop.waiter)
            m_Idle.push_back(loop);
    }

private:
    std::vector<GensioLoop> m_Idle;
};

CLoopPool& Loops()
{
    static CLoopPool* pool = new CLoopPool; // lives as long as the library's loops
    return *pool;
}

} // namespace

std::mutex& GensioSetupLock()
{
    static std::mutex lock;
    return lock;
}

bool TakeGensioLoop(GensioLoop& loop, int& err)
{
    return Loops().Take(loop, err);
}

void GiveGensioLoop(const GensioLoop& loop)
{
    Loops().Give(loop);
}
