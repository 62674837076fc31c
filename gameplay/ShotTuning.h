#pragma once
// The level scene's values that differ by level: the bow's force and reticle fallback and the
// wind's speed range. One entry per level (element 0 for level 1); a level without an entry
// keeps what the bow and the level manager were given in the scene. Applied on Awake, before
// the level manager draws its wind.
#include <vector>

#include "engine/core/Component.h"

class ShotTuning : public engine::Component {
public:
    std::vector<float> force;            // Bow.force
    std::vector<float> reticalDistance;  // Bow.reticalDistance
    std::vector<float> speedVal_Min;     // LevelManager.speedVal_Min, km/h
    std::vector<float> speedVal_Max;     // LevelManager.speedVal_Max, km/h

    void fields(engine::Fields& f) override;
    void Awake() override;
};
