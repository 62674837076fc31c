/*
 * Copies the current level's entry from four lists into the Bow and into the LevelManager on the
 * same object, leaving a value alone when there is no entry.
 */
#include "gameplay/ShotTuning.h"

#include "engine/core/GameObject.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"

using namespace engine;

namespace {
// Level 3 reads values[2]. The level >= 1 test comes first, so neither 0 nor a negative level
// reaches the unsigned casts.
void Take(const std::vector<float>& values, int level, float& into) {
    if (level >= 1 && size_t(level) <= values.size()) into = values[size_t(level - 1)];
}
}  // namespace

void ShotTuning::fields(Fields& f) {
    f("force", force);
    f("reticalDistance", reticalDistance);
    f("speedVal_Min", speedVal_Min);
    f("speedVal_Max", speedVal_Max);
}

void ShotTuning::Awake() {
    const int level = MapManager::currentlevel;
    if (Bow* bow = Bow::_instance) {
        Take(force, level, bow->force);
        Take(reticalDistance, level, bow->reticalDistance);
    }
    if (auto* lm = GetComponent<LevelManager>()) {
        Take(speedVal_Min, level, lm->speedVal_Min);
        Take(speedVal_Max, level, lm->speedVal_Max);
    }
}
