// A scene change lets go of the meshes only the old scene showed and keeps those the new one
// shows too (same upload, same handle); Home looks the same after a level as before it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/SceneFixture.h"

namespace {

// Runs the real OpenGL renderer on an offscreen window and walks Home, level 1 and Home again. It
// compares three measures between the visits: the mesh handles by shape key, the renderer's mesh
// count and the picture's pixels. The first visit to Home is the baseline, so it has to be
// recorded before the level loads.
class SceneRelease : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override {
        // Set here, ahead of the window's creation, because SDL reads the variable when its video
        // starts; the 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        options.engine.headless = false;
        options.engine.windowWidth = 320;
        options.engine.windowHeight = 180;
        options.engine.windowSizeGiven = true;
    }
    // Null when there is no render system or its backend is not the OpenGL one; the test skips on
    // that before it calls Picture, which checks for neither.
    engine::GlRenderer* gl() {
        auto* render = engine().GetSystem<engine::RenderSystem>();
        return render ? dynamic_cast<engine::GlRenderer*>(&render->backend()) : nullptr;
    }
    std::vector<uint8_t> Picture() {
        std::vector<uint8_t> px;
        engine().GetSystem<engine::RenderSystem>()->backend().ReadPixels(engine().screenWidth, engine().screenHeight, px);
        return px;
    }
    // The shapes of the renderers alive now, with the handle each was drawn with.
    static std::map<std::string, int> LiveShapes() {
        std::map<std::string, int> shapes;
        // Renderers with equal shape keys collapse into one entry, the last one's handle. Those
        // about to be destroyed or with no positive handle are left out.
        for (engine::MeshRenderer* r : engine::RenderList<engine::MeshRenderer>::All())
            if (!r->IsMarkedForDestroy() && r->meshHandle > 0) shapes[r->shape.Key()] = r->meshHandle;
        return shapes;
    }
};

TEST_F(SceneRelease, GoingHomeLevelHomeReleasesTheLevelsOwnMeshesAndKeepsTheShared) {
    if (engine().headless || !gl()) GTEST_SKIP() << "no OpenGL window on this machine";
    ASSERT_TRUE(LoadScene("Home"));
    // The same eight steps follow each load of Home, so both pictures are taken equally far into
    // the scene.
    Step(8);
    const std::vector<uint8_t> homeBefore = Picture();
    const std::map<std::string, int> home = LiveShapes();
    const int homeMeshes = gl()->meshCount();
    ASSERT_FALSE(home.empty());

    ASSERT_TRUE(LoadScene("1"));
    Step(8);
    const std::map<std::string, int> level = LiveShapes();
    int shared = 0, homeOnly = 0;
    for (const auto& [key, handle] : home) {
        auto it = level.find(key);
        if (it == level.end()) {
            ++homeOnly;
            continue;
        }
        ++shared;
        EXPECT_EQ(it->second, handle) << "a shape both scenes show is kept, not uploaded again: " << key;
    }
    // With nothing shared, the handle comparison above would never run and the test would pass
    // without checking it.
    ASSERT_GT(shared, 0) << "the fixture needs a shape both scenes show";
    ASSERT_GT(homeOnly, 0) << "the fixture needs a shape only Home shows";
    ASSERT_TRUE(LoadScene("Home"));
    Step(8);
    EXPECT_EQ(gl()->meshCount(), homeMeshes) << "Home holds what it held the first time, no more";
    EXPECT_EQ(Picture(), homeBefore) << "Home looks as it did before the level";
}

}  // namespace
