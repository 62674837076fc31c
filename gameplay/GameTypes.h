#pragma once
// The shared enumerations of a level: the play state, the kind of limit and the wind direction.

// The play state of the level; one value for the whole program (Bow::_gameStatus).
enum class GameStatus {
    initLevel = 0,        // the level definition is loading: nothing may be aimed or shot
    GeneratingArrow = 1,  // a new arrow is being created (inside one call)
    GenratedArrow = 2,    // an arrow lies on the bow, ready
    BowGetUp = 3,         // pressed: the arrow is being raised onto the string
    AdjustArrow = 4,      // drawn and aiming; the auto-shoot countdown runs
    ShootArrow = 5,       // in flight
    SuccessArrow = 6,     // accepted by arrow generation; never assigned
    LoseArrow = 7,        // the last arrow missed; the next one is being prepared
    gameOver = 8,         // the limit is used up
    gameWin = 9,          // every required hit made
    gameFailed = 10,      // treated like gameOver by the back key; never assigned
};

const char* ToString(GameStatus s);

// The attempt is over, won or lost: its end dialog holds the level, and no countdown runs again
// until a continue puts an arrow back on the bow.
inline bool LevelEnded(GameStatus s) {
    return s == GameStatus::gameOver || s == GameStatus::gameWin || s == GameStatus::gameFailed;
}

// What the level's limit counts: seconds (time) or arrows (arcade).
enum class LIMIT { time = 0, arcade = 1 };

// The side the wind comes from, as seen from the unrotated camera.
enum class AirMode { left_bottom = 0, left = 1, left_top = 2, top = 3, right_top = 4, right = 5, right_bottom = 6 };
