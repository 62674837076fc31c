// The map node's arrow and target labels read from a level file.
#include "fuzz/targets/Quiet.h"
#include "progression/MapLevelLabels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet quiet;
    MapLevelLabels labels = ReadMapLevelLabels(fuzz::Text(data, size));
    if (labels.arrow && labels.arrow->rfind("Arrows ", 0) != 0) __builtin_trap();
    if (labels.target && labels.target->rfind("Target ", 0) != 0) __builtin_trap();
    return 0;
}
