// A --ports pattern is a shell glob, matched by the C library's glob().

#include "link/platform/PortEnumeration.h"

#include <glob.h>

QStringList MatchPortPattern(const QString& pattern)
{
    QStringList matches;
    glob_t g{};
    if (::glob(pattern.toLocal8Bit().constData(), GLOB_NOSORT, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; ++i)
            matches << QString::fromLocal8Bit(g.gl_pathv[i]);
    }
    ::globfree(&g);
    return matches;
}
