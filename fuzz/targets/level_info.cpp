// The level info card's reader of a level file, in both modes.
#include "dialogs/LevelInfoCard.h"
#include "fuzz/targets/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet quiet;
    for (bool arcade : {false, true}) {
        LevelInfoCard card = ReadLevelInfoCard(fuzz::Text(data, size), arcade);
        if (!card.valid && (card.limitLabel || card.target)) __builtin_trap();  // a refused file shows nothing
    }
    return 0;
}
