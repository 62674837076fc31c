// The scenery that stands still is lit per vertex wherever no shadow can reach it, per pixel where
// a still or a moving caster's shadow may fall. A level's picture with an arrow in flight is the
// one drawn with the whole scenery lit per pixel, but for a few pixels at shadow edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/FrameDriver.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"

namespace {

struct Case {
    const char* name;
    int level;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << "level " << c.level; }
};

class StillLighting : public ::testing::TestWithParam<Case> {};

std::vector<uint8_t> Draw(engine::RenderBackend& backend, int w, int h) {
    std::vector<uint8_t> rgba;
    backend.DrawFrame(w, h);
    backend.ReadPixels(w, h, rgba);
    return rgba;
}

TEST_P(StillLighting, ArrowInFlightLooksAsWithTheSceneryLitPerPixel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const int level = GetParam().level;
    app::Options o;
    o.engine.headless = false;
    o.engine.fixedDt = 1.0f / 60.0f;
    o.engine.seed = 7;
    o.seedGiven = true;
    o.engine.prefsPath = ::testing::TempDir() + "qf_still_lighting_" + std::to_string(level) + ".sqlite";
    std::remove(o.engine.prefsPath.c_str());
    engine::PrefStore::Open(o.engine.prefsPath)->SetInt("ApplicationsLaunched", 1);  // a press draws the bow
    o.engine.resourceDir = QF_TESTS_DIR "/../resources";
    o.engine.windowWidth = 640;
    o.engine.windowHeight = 360;
    o.engine.windowSizeGiven = true;
    o.mode = "arcade";
    o.scene = std::to_string(level);
    o.network = "off";
    app::Options::SetCurrent(o);
    engine::Log::SetEcho(false);
    app::App a(o);
    ASSERT_TRUE(a.Boot()) << a.error();
    engine::Engine& e = a.engine();
    auto* render = e.GetSystem<engine::RenderSystem>();
    auto* gl = render ? dynamic_cast<engine::GlRenderer*>(&render->backend()) : nullptr;
    if (!gl) GTEST_SKIP() << "no OpenGL context on this machine";
    app::FrameDriver d(e, o.engine.fixedDt);
    // The level as the map opens it: its number chosen, then its scene.
    MapManager::currentlevel = level;
    ASSERT_TRUE(a.LoadScene(std::to_string(level))) << a.error();

    // Other tests open windows on the same display beside this one: the game clock would stop
    // whenever one of them takes the focus, so this window keeps it, as a player's would.
    auto until = [&](auto condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) {
            e.SetFocused(true);
            d.Frame();
        }
        return condition();
    };
    // The first arrow, shot past the target along the range; the picture a few frames into its
    // flight, with the camera chasing it.
    ASSERT_TRUE(until([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                  Bow::_instance->currentArrow; }, 900));
    e.SetFocused(true);
    d.Press(glm::vec2(e.screenWidth / 2.0f, e.screenHeight / 2.0f));
    ASSERT_TRUE(until([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 120));
    Bow::_instance->cam_Pitch_Rot = -2;
    Bow::_instance->cam_X_Rot = -8;
    Bow::_instance->mainCam->transform().SetEulerAngles(glm::vec3(-2, -8, 0));
    e.SetFocused(true);
    d.Release();
    ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
    for (int i = 0; i < 8; ++i) {
        e.SetFocused(true);
        d.Frame();
    }
    ASSERT_TRUE(Bow::_instance->currentArrow && Bow::_instance->currentArrow->GetComponent<engine::Rigidbody>())
        << "the arrow is still in flight";

    const int w = e.screenWidth, h = e.screenHeight;
    gl->SetLightPerVertex(false);
    std::vector<uint8_t> perPixel = Draw(*gl, w, h);
    gl->SetLightPerVertex(true);
    std::vector<uint8_t> mixed = Draw(*gl, w, h);
    EXPECT_GT(gl->stats().triangles - gl->stats().perPixelTriangles, 0) << "some of the scenery is lit per vertex";
    ASSERT_EQ(perPixel.size(), mixed.size());
    ASSERT_FALSE(perPixel.empty());

    // Shadow edges: the map's filtered edge against the cells cut for the lighting; fog and light
    // worked out per vertex on finer cells move a colour by a step or two.
    size_t pixels = perPixel.size() / 4, changed = 0, faint = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(perPixel[4 * i + k]) - int(mixed[4 * i + k])));
        changed += d > 8;
        faint += d > 3;
    }
    EXPECT_LE(double(changed) / double(pixels), 0.005) << changed << " pixels changed by more than 8 steps";
    EXPECT_LE(double(faint) / double(pixels), 0.05) << faint << " pixels changed by more than 3 steps";
}

INSTANTIATE_TEST_SUITE_P(Levels, StillLighting,
                         ::testing::Values(Case{"Meadow", 1}, Case{"Snow", 14}, Case{"Night", 21},
                                           Case{"SlidingTargets", 27}, Case{"WanderingTarget", 34}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
