#pragma once
// The records of a level's wins, kept per level and mode in the preference store: the best score,
// the fewest arrows and the fastest time. A record only ever improves; a worse win leaves it.
#include <string>

#include "gameplay/GameTypes.h"

struct LevelRecord {
    int score = 0;    // points
    int arrows = 0;   // arrows shot; 0 = the level has not been won in this mode
    int seconds = 0;  // whole seconds of play, counted up

    bool won() const { return arrows > 0; }
};

// Which records a win has just set.
struct RecordNews {
    bool score = false;
    bool arrows = false;
    bool seconds = false;

    bool any() const { return score || arrows || seconds; }
};

namespace Records {

// The mode's part of the keys: "arcade" or "time".
const char* ModeName(LIMIT mode);

LevelRecord Read(int level, LIMIT mode);

// Keeps the better of the stored record and the win in each of the three, and tells which the win
// has improved. The first win of a level in a mode sets all three.
RecordNews Store(int level, LIMIT mode, const LevelRecord& win);

// The seconds of a win as the records count them: started seconds, at least one.
int WholeSeconds(float playSeconds);

// "230 points · 4 arrows · 00:42", or "no win yet" (the level card's line).
std::string Describe(const LevelRecord& record);

}  // namespace Records
