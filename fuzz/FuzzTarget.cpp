// One libFuzzer target; which entry it drives is set by the build
// (DRAVO_FUZZ_ENTRY), so that the five targets share this file.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzEntries::DRAVO_FUZZ_ENTRY(data, size);
}
