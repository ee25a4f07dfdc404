#pragma once

#include <QStringList>

// The serial ports to search: the system's, or, when patterns are given
// (--ports, globs), the matching paths in the order of the patterns. Names
// in natural order (ttyUSB2 before ttyUSB10), each pattern's matches apart.
// A pattern that is a port URL (rfc2217://, socket://) or a name of a port
// kind (demo:) is taken as it is, in its place among the paths. Opens no
// port: opening a legacy port to look at it raises its modem lines.
// A port named twice is listed once, where it first comes (MergeSamePorts).
QStringList GetPortList(const QStringList& patterns = {});

// `ports` with every port named again dropped: the same URL (its host's name
// in any case), the same path, or another name of the same device node.
QStringList MergeSamePorts(const QStringList& ports);
