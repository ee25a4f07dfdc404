#pragma once

// How long one call of a store may take before it gives up: a database's
// connection and every statement of the call, the wait for a unit folder's
// lock. One setting for every store of the program (--store-timeout), so
// that a store that stalls delays the result of a read or a write by at most
// this much; what it did not take then goes where a failed copy goes.
namespace StoreBound {

constexpr int kDefaultSeconds = 5;
// The shortest: libpq waits at least 2 s for a connection to be made.
constexpr int kMinSeconds = 2;
// The longest --store-timeout takes: more would be no bound at all.
constexpr int kMaxSeconds = 600;

// The bound, in milliseconds; kDefaultSeconds until set.
int Ms();
void SetMs(int ms);

} // namespace StoreBound
