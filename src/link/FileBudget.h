#pragma once

// How many ports may be worked on at once within the limit of open files.
// Each port's worker holds a few descriptors of its own while it works: the
// port or the connection, the connection's event loop, its thread's wake-up,
// a copy's connection or file. The program keeps some for itself besides
// (its output files, the store, Qt's own).
namespace FileBudget {

constexpr int kPerPort = 6;
constexpr int kReserve = 64;
// Where the system sets no limit of open files: threads are what counts.
constexpr int kUnlimited = 4096;

// The ports that fit now beside the descriptors open; at least 1.
int PortsAtOnce();
// The same for a limit of `limit` descriptors of which `inUse` are open
// (limit 0: none set).
int PortsAtOnce(long long limit, long long inUse);

} // namespace FileBudget
