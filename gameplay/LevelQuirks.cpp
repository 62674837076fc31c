/*
 * Looks up how a hit behaves on a given level in a table built at compile time. QuirksOf searches
 * the rows by level number and falls back to one shared default, so callers get a valid reference
 * for any number.
 */
#include "gameplay/LevelQuirks.h"

#include <algorithm>
#include <array>

namespace {

struct Row {
    int level;
    LevelQuirks quirks;
};

constexpr LevelQuirks kMovingFace{.holder = HolderJoins::hitGrandparent};
constexpr LevelQuirks kMovingBody{.holder = HolderJoins::hitObject};
constexpr LevelQuirks kBursts{.lampExplosion = true, .takes = HitTakes::burst, .hidesArrowOnHit = true};

// Designated fields must follow the order of their declaration in LevelQuirks; those left out keep
// its defaults. The first row wins if a level appears twice.
constexpr std::array kRows{
    Row{8, kMovingFace},
    Row{9, kMovingFace},
    Row{10, kMovingFace},
    Row{13, kMovingFace},
    Row{16, {.holder = HolderJoins::hitGrandparent, .hidesTargetPartWhileStopped = true}},
    Row{20, kMovingFace},
    Row{21, {.lampExplosion = true, .takes = HitTakes::lampGlass, .hidesArrowOnHit = true}},
    Row{23, {.takes = HitTakes::partsFlyApart, .hidesArrowOnHit = true}},
    Row{25, kBursts},
    Row{27, {.boardGoesWhole = true}},
    Row{28, kBursts},
    Row{29, kBursts},
    Row{30, kBursts},
    Row{31, kMovingBody},
    Row{32, kMovingBody},
    Row{33, kMovingBody},
    Row{34, kMovingBody},
    Row{35, kMovingBody},
};

constexpr LevelQuirks kPlain{};

}  // namespace

const LevelQuirks& QuirksOf(int level) {
    auto row = std::find_if(kRows.begin(), kRows.end(), [level](const Row& r) { return r.level == level; });
    // Both results have static storage, so the reference stays valid. Level 9 gives kMovingFace;
    // level 12 has no row and gives kPlain.
    return row != kRows.end() ? row->quirks : kPlain;
}
