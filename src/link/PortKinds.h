#pragma once

#include "IPort.h"
#include "PortStatus.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Kinds of port beyond the local serial ports and the network ports, brought
// in by the programs that link them: the demo converter, which lives above
// this layer and registers itself here. CPort opens a name a kind claims with
// that kind's port, and the port list takes such a name as it is, as it takes
// a URL. While one kind is the only one (a demo run), CPort opens no other
// name, so that nothing in that run reaches a real converter.
namespace PortKinds {

struct Kind
{
    QString id; // "demo"
    std::function<bool(const QString& name)> claims;
    std::function<std::unique_ptr<IPort>()> make;
    // What can be told of the port without opening it (dravo-cli ports).
    std::function<PortStatus(const QString& name)> checkAccess;
};

// Adds `kind`, in place of one with the same id.
void Register(const Kind& kind);
void Unregister(const QString& id);
// The kind that claims `name`; none for a serial path or a URL.
std::optional<Kind> Find(const QString& name);

// From now on only the names of kind `id` are opened, and none at all while
// that kind is not registered; an empty id lifts that.
void SetOnly(const QString& id);
// The kind every other name is refused for; empty when there is none.
QString Only();

// A port that is no path (a URL, a name a kind claims): never globbed,
// watched or looked for in the file system.
bool IsPathless(const QString& name);

} // namespace PortKinds
