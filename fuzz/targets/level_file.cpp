// The level definition file ("Level/N"), read in both modes.
#include "fuzz/targets/Quiet.h"
#include "gameplay/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet quiet;
    for (bool time : {false, true}) {
        LevelFileData d = LevelFile::Parse(fuzz::Text(data, size), time);
        if (d.valid && d.limit) {
            const LevelFile::Range r = time ? LevelFile::kSeconds : LevelFile::kArrows;
            if (!r.Holds(*d.limit)) __builtin_trap();  // a valid file keeps its limit in range
        }
        if (!d.valid && d.errorLine < 1) __builtin_trap();
    }
    return 0;
}
