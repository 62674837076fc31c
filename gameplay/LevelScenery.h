#pragma once
// Places the level's scenery ("Levels/level_N") at the origin when the level scene starts.
#include "engine/core/Component.h"

class LevelScenery : public engine::Component {
public:
    // Before the level manager: the scenery's objects (targets, borders) exist when play begins.
    int ExecutionOrder() const override { return -60; }
    void Awake() override;
};
