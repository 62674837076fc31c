/*
 * Turns a play state into its enumerator's exact spelling, returning string literals that callers
 * need not free.
 */
#include "gameplay/GameTypes.h"

const char* ToString(GameStatus s) {
    switch (s) {
        case GameStatus::initLevel: return "initLevel";
        case GameStatus::GeneratingArrow: return "GeneratingArrow";
        case GameStatus::GenratedArrow: return "GenratedArrow";
        case GameStatus::BowGetUp: return "BowGetUp";
        case GameStatus::AdjustArrow: return "AdjustArrow";
        case GameStatus::ShootArrow: return "ShootArrow";
        case GameStatus::SuccessArrow: return "SuccessArrow";
        case GameStatus::LoseArrow: return "LoseArrow";
        case GameStatus::gameOver: return "gameOver";
        case GameStatus::gameWin: return "gameWin";
        case GameStatus::gameFailed: return "gameFailed";
    }
    // Reached only by a value outside the enumeration, such as 11 cast to GameStatus.
    return "?";
}
