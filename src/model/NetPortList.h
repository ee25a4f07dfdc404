#pragma once

#include <QStringList>

// The configurator's list of network ports (rfc2217://, socket://), kept in
// the window's settings, and searched beside the local ports on
// every search. The list holds what the user entered; the link layer checks
// each name when it is searched.
namespace NetPortList {

// At most this many entries are kept.
constexpr int kMaxPorts = 64;

// `ports` without empty entries and repeats, trimmed, in order; at most
// kMaxPorts of them.
QStringList Cleaned(const QStringList& ports);

} // namespace NetPortList
