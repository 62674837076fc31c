// Programs are built on their first use rather than all at start-up: the renderer's start
// builds none, a first frame builds what it draws, the rest follow after it, and every frame's
// picture is the one a renderer with all of them built up front draws.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

namespace {

struct Drawn {
    bool gl = false;
    int builtAtStart = 0;
    std::vector<std::vector<uint8_t>> frames;
};

// A sunlit box throwing its shadow on a plane under a gradient sky: the shadow, sky and lit
// programs all draw in it.
Drawn Draw(bool allUpFront) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Drawn run;
    auto engine = std::make_unique<Engine>();
    EngineConfig config = rendertest::WindowConfig(320, 180);
    config.prefsPath = ":memory:";  // no kept programs: every build is a compile
    const int compiled0 = GlProgram::compiled();
    InstallRender(*engine, config);
    if (engine->headless) return run;
    run.gl = true;
    run.builtAtStart = GlProgram::compiled() - compiled0;
    auto* gl = dynamic_cast<GlRenderer*>(&engine->GetSystem<RenderSystem>()->backend());
    if (allUpFront && gl) gl->BuildAllPrograms();

    GameObject* camera = GameObject::Create("Main Camera");
    camera->transform().SetPosition({0, 2, -3});
    camera->transform().SetEulerAngles({25, 0, 0});
    camera->AddComponent<Camera>();
    auto* look = camera->AddComponent<RenderSettings>();
    look->skyTop = Color(0.1f, 0.3f, 0.8f, 1);
    look->skyHorizon = Color(0.8f, 0.85f, 0.9f, 1);
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, -30, 0});
    GameObject* ground = GameObject::Create("Ground");
    auto* plane = ground->AddComponent<MeshRenderer>();
    plane->shape.kind = "plane";
    plane->shape.size = {12, 1, 12};
    plane->material.color = Color(0.4f, 0.7f, 0.3f, 1);
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({0.3f, 0.5f, 2});
    box->transform().SetEulerAngles({0, 35, 0});
    box->AddComponent<MeshRenderer>()->material.color = Color(0.9f, 0.5f, 0.1f, 1);
    for (int i = 0; i < 8; ++i) {
        engine->Frame(1.0f / 60);
        run.frames.emplace_back();
        engine->GetSystem<RenderSystem>()->backend().ReadPixels(engine->screenWidth, engine->screenHeight,
                                                                run.frames.back());
    }
    engine.reset();
    return run;
}

TEST(ProgramOrder, NoProgramIsBuiltBeforeTheFirstFrameAndEveryFrameLooksAsWithAllBuiltUpFront) {
    Drawn lazy = Draw(false);
    if (!lazy.gl) GTEST_SKIP() << "no OpenGL context on this machine";
    EXPECT_EQ(lazy.builtAtStart, 0) << "the start waits for no program the first screen may not draw";
    Drawn upFront = Draw(true);
    ASSERT_EQ(lazy.frames.size(), upFront.frames.size());
    for (size_t i = 0; i < lazy.frames.size(); ++i) {
        ASSERT_FALSE(lazy.frames[i].empty());
        EXPECT_EQ(lazy.frames[i], upFront.frames[i]) << "frame " << i + 1;
    }
    // The scene is not one flat colour: the comparison sees the box, its shadow and the sky.
    const auto& px = lazy.frames.back();
    bool varied = false;
    for (size_t i = 4; i < px.size() && !varied; i += 4) varied = px[i] != px[0] || px[i + 1] != px[1];
    EXPECT_TRUE(varied);
}

// Nothing to draw: the first frame builds no program at all, and the ones after it build the
// rest one a frame.
TEST(ProgramOrder, TheFirstFrameBuildsOnlyWhatItDrawsTheRestFollowOneAFrame) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto engine = std::make_unique<Engine>();
    EngineConfig config = rendertest::WindowConfig(160, 120);
    config.prefsPath = ":memory:";
    InstallRender(*engine, config);
    if (engine->headless) GTEST_SKIP() << "no OpenGL context on this machine";
    const int before = GlProgram::compiled();
    std::vector<int> built;
    for (int i = 0; i < 3; ++i) {
        engine->Frame(1.0f / 60);
        built.push_back(GlProgram::compiled() - before);
    }
    EXPECT_EQ(built, (std::vector<int>{0, 1, 2}));
}

}  // namespace
