#pragma once

// How a program's process ends once main() has torn down what is its own:
// with `status`, and, where the runtime's own end of the process cannot be
// trusted to finish, without it. On Windows, Qt 6.4 built with MinGW tears
// down the main thread's thread-local data while its libraries unload, takes
// the main thread for a new one, and waits for a watcher thread that Windows
// no longer starts: the process would never end.
[[noreturn]] void EndProcess(int status);
