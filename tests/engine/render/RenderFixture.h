#pragma once
// Boots an engine with a real window and the GL renderer (Xvfb, or SDL's offscreen EGL driver
// when there is no X display). Tests that need pixels skip when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Install.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Install.h"
#include "engine/ui/Install.h"

namespace rendertest {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    // Pixel at x, y with the origin at the bottom-left (as the engine's screen points).
    glm::ivec3 At(int x, int y) const {
        y = height - 1 - y;
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

inline engine::EngineConfig WindowConfig(int w = 640, int h = 360) {
    engine::EngineConfig c;
    c.headless = false;
    c.windowWidth = w;
    c.windowHeight = h;
    c.windowSizeGiven = true;
    c.fixedDt = 1.0f / 60;
    // No store on disk, so no programs kept: a render test writes nothing outside its run (a
    // test of the kept programs gives a store in its own temporary folder).
    c.prefsPath = ":memory:";
    return c;
}

class GlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Log::ClearCapture();
        engine_ = std::make_unique<engine::Engine>();
        auto config = WindowConfig();
        engine::InstallResources(*engine_, config);
        engine::InstallRender(*engine_, config);
        if (withUi_) engine::InstallUi(*engine_, config);
        render_ = engine_->GetSystem<engine::RenderSystem>();
        if (engine_->headless) {
            // A broken shader is a fault; a machine without GL is only a reason to skip.
            ASSERT_FALSE(engine::Log::Contains("Renderer: shader")) << "a renderer program failed to build";
            GTEST_SKIP() << "no OpenGL context on this machine";
        }
    }
    void TearDown() override { engine_.reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(1.0f / 60);
    }
    // The frame drawn by one more engine frame.
    Pixels Grab() {
        engine_->Frame(1.0f / 60);
        Pixels px;
        px.width = engine_->screenWidth;
        px.height = engine_->screenHeight;
        render_->backend().ReadPixels(px.width, px.height, px.rgba);
        return px;
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::RenderSystem* render_ = nullptr;
    // The UI system refills the draw list every frame; tests that hand-place quads go without it.
    bool withUi_ = false;
};

// With the UI module, as the game boots (scenes with canvases).
class GlUiFixture : public GlFixture {
protected:
    void SetUp() override {
        withUi_ = true;
        GlFixture::SetUp();
    }
};

}  // namespace rendertest
