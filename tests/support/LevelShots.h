#pragma once
// Scene scenarios that play shots on a level: the level loaded without wind at a picture size
// and run until an arrow lies ready, and a shot whose reticle is put on a point.
#include <string>

#include <gtest/gtest.h>

#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"
#include "support/Aim.h"
#include "support/SceneFixture.h"

namespace qf {

class LevelShots : public SceneFixture {
protected:
    void Configure(app::Options& options) override { options.mode = "arcade"; }

    // Loads a level without wind at the given picture size and runs it until an arrow lies ready.
    void StartLevel(int level, int width = 1280, int height = 720) {
        engine().screenWidth = width;
        engine().screenHeight = height;
        MapManager::currentlevel = level;
        ASSERT_TRUE(LoadScene(std::to_string(level)));
        auto* lm = FindObjectOfType<LevelManager>();
        ASSERT_NE(lm, nullptr);
        lm->speedVal_Min = lm->speedVal_Max = 40;
        ASSERT_TRUE(RunUntilLog("Level start", 8));
        ASSERT_TRUE(RunUntil([] { return ArrowReady(); }, 2));
    }
    // Raises the next arrow, aims the reticle at the point and lets go.
    void ShootAt(glm::vec3 point) {
        ASSERT_TRUE(RunUntil([] { return ArrowReady(); }, 4));
        Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
        qf::AimReticleAt(*Bow::_instance, point);
        Release();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
    }
    static bool ArrowReady() {
        return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance && Bow::_instance->currentArrow;
    }
};

}  // namespace qf
