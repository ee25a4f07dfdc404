// One libFuzzer target; which entry it drives is set by the build
// (DRAVO_FUZZ_ENTRY), so that the targets share this file.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzEntries::DRAVO_FUZZ_ENTRY(data, size);
}

// The font set-up of the first record drawn keeps its memory until the
// process ends: the font library's, not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
