#include "PortKinds.h"

#include "PortUrl.h"

#include <QList>

#include <mutex>

namespace {

// Set at start-up, read by every thread that opens a port.
std::mutex s_Mutex;
QList<PortKinds::Kind> s_Kinds;
QString s_Only;

} // namespace

namespace PortKinds {

void Register(const Kind& kind)
{
    std::lock_guard lock(s_Mutex);
    s_Kinds.removeIf([&](const Kind& k) { return k.id == kind.id; });
    s_Kinds.append(kind);
}

void Unregister(const QString& id)
{
    std::lock_guard lock(s_Mutex);
    s_Kinds.removeIf([&](const Kind& k) { return k.id == id; });
    if (s_Only == id)
        s_Only.clear();
}

std::optional<Kind> Find(const QString& name)
{
    std::lock_guard lock(s_Mutex);
    for (const Kind& k : std::as_const(s_Kinds))
        if (k.claims && k.claims(name))
            return k;
    return std::nullopt;
}

void SetOnly(const QString& id)
{
    std::lock_guard lock(s_Mutex);
    s_Only = id;
}

QString Only()
{
    std::lock_guard lock(s_Mutex);
    return s_Only;
}

bool IsPathless(const QString& name)
{
    return IsPortUrl(name) || Find(name).has_value();
}

} // namespace PortKinds
