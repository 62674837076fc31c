// Without a usable display the renderer falls back to headless with a clear line instead of
// crashing; screenshots then refuse politely; scene objects are still located through the camera.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/ScreenLocator.h"
#include "engine/render/Camera.h"
#include "engine/render/Install.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screenshot.h"

using namespace engine;

namespace {
// Sets an environment variable for the scope of a test.
struct EnvVar {
    std::string name, old;
    // Tells a variable that was unset from one set to an empty string, since old is empty in both
    // cases.
    bool had;
    EnvVar(const char* n, const char* v) : name(n) {
        const char* o = std::getenv(n);
        had = o != nullptr;
        // Copied before setenv below, which may invalidate the pointer getenv returned.
        if (had) old = o;
        setenv(n, v, 1);
    }
    ~EnvVar() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};
}  // namespace

TEST(HeadlessFallback, DriverWithoutGlGivesHeadlessAndAClearMessage) {
    // Declared before the engine, so it is destroyed after it and the driver name stays in force
    // for the engine's whole life.
    EnvVar driver("SDL_VIDEODRIVER", "dummy");
    Log::ClearCapture();
    Engine e;
    EngineConfig c;
    // Asks for a window, so a true e.headless below can only come from the fallback.
    c.headless = false;
    InstallRender(e, c);
    EXPECT_TRUE(e.headless);
    EXPECT_TRUE(Log::Contains("running headless"));
    EXPECT_TRUE(Log::Contains("Window: cannot"));
    EXPECT_EQ(e.screenWidth, 1280);
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    GameObject::Create("Box")->AddComponent<MeshRenderer>();
    for (int i = 0; i < 3; ++i) e.Frame(1.0f / 60);
    // The refusal must also leave nothing queued, which the check on ScreenshotPending confirms.
    EXPECT_FALSE(RequestScreenshot("/tmp/qf_never_written.png"));
    EXPECT_TRUE(Log::Contains("no window to capture"));
    EXPECT_FALSE(ScreenshotPending());
}

TEST(HeadlessFallback, ScreenLocatorProjectsSceneObjectsThroughTheMainCamera) {
    Engine e;
    EngineConfig c;
    c.headless = true;
    InstallRender(e, c);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    GameObject* ahead = GameObject::Create("Ahead");
    // The camera stays at the origin looking along +Z, so this point lies on its axis and the
    // other one is behind it.
    ahead->transform().SetPosition({0, 0, 10});
    GameObject* behind = GameObject::Create("Behind");
    behind->transform().SetPosition({0, 0, -10});
    auto p = ScreenLocator::Locate(*ahead);
    ASSERT_TRUE(p.has_value());
    // A point on the axis lands in the middle of the screen: half of the 1280 width is 640.
    EXPECT_NEAR(p->x, 640, 0.01f);
    EXPECT_NEAR(p->y, 360, 0.01f);
    EXPECT_FALSE(ScreenLocator::Locate(*behind).has_value());
}
