#pragma once
// What a test file registers with the shared main of its layer's program.

namespace DravoTestMain {
using Entry = int (*)(int argc, char* argv[]);
// Keyed by the file's name without folder and extension (tst_page2).
bool Register(const char* file, Entry entry);
} // namespace DravoTestMain
