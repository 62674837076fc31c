#pragma once
// Scene scenarios: a GoogleTest fixture that boots the real game headless, the way the player's
// process boots it (same App, every module and the game installed), with
//   - a fresh preference store in a temporary file, deleted after the test,
//   - a fixed clock of 1/60 s per frame and a fixed random seed,
//   - the network forced off and the feeds pointed at a closed local port (override Configure
//     to change any option).
// No scene is loaded unless Configure names one in options.scene (the game sees it as the start
// scene, as with --scene): a test sets up what it needs (preferences, say) and calls LoadScene.
//
//   class HomeScreen : public qf::SceneFixture {};
//   TEST_F(HomeScreen, PlayOpensTheModeDialog) {
//       ASSERT_TRUE(LoadScene("Home"));
//       Step();
//       ASSERT_TRUE(Tap("Play"));
//       EXPECT_TRUE(RunUntilLog("GameMode opened", 2));
//       EXPECT_NE(Find("GameMode"), nullptr);
//   }
//
// Once the game asks to quit (engine().quitRequested()), no further frame runs.
// Static game state outside the engine (a level number, a play state) is the game's to reset,
// in InstallGame, which every boot runs.
//
// Input calls run the frames that let the game see them (see app/FrameDriver.h): Press, Release
// and Back one frame each, Tap two, Move as many as asked. Pixels, origin bottom-left, Y up.
// Calls that cannot do what they say (an object that is not there or not on screen, a scene that
// cannot be built, a wait that times out) record a test failure naming the cause and return
// false, so `ASSERT_TRUE(Tap("Play"))` stops the test with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/FrameDriver.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace qf {

class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrameDt = 1.0f / 60.0f;
    static constexpr uint64_t kSeed = 12345;

    void SetUp() override;
    void TearDown() override;
    // Called before boot with the fixture's options already filled; change what the test needs
    // (options.mode = "arcade", options.network = "on", options.feedsBase = ...).
    virtual void Configure(app::Options& options) { (void)options; }
    // Called after boot and before the start scene of options.scene is loaded: the place to
    // store the preferences a scene reads when it starts.
    virtual void BeforeStartScene() {}

    // Loads a scene at once, as the start scene is loaded. False (and a failure) when it cannot.
    bool LoadScene(const std::string& name);
    // Ends the running game and starts it again on the same preference file, as a player closing
    // and reopening the app would (statics are reset by the boot; the start scene is loaded again
    // when Configure named one). Log lines of both runs stay visible to HasLog and CountLog.
    bool Restart();

    // Clock.
    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // Runs frames until a log line contains text (searched from just after the line that ended
    // the previous RunUntilLog, from the start of the test at first), at most maxSeconds.
    bool RunUntilLog(const std::string& text, float maxSeconds = 10.0f);
    // Runs frames until pred() holds, at most maxSeconds.
    bool RunUntil(const std::function<bool()>& pred, float maxSeconds = 10.0f);

    // Input.
    bool Tap(const std::string& name);
    bool Press(const std::string& name);
    void Press(float x, float y);
    void Move(float dx, float dy, int frames = 1);
    void Release();
    void Back();
    glm::vec2 PointerPosition() const { return driver_->pointer(); }

    // Objects and components.
    engine::GameObject* Find(const std::string& name) const { return engine::GameObject::Find(name); }
    // Where the object stands on screen (nullopt when it is not there or not placed).
    std::optional<glm::vec2> ScreenPosition(const std::string& name);
    // The first component of type T on the first active object with that name; null if either
    // is missing.
    template <class T>
    T* Get(const std::string& objectName) const {
        engine::GameObject* go = Find(objectName);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* FindObjectOfType() const {
        return engine::GameObject::FindObjectOfType<T>();
    }

    // Log lines written since the test started (boot included).
    std::vector<std::string> LogSince() const;
    bool HasLog(const std::string& text) const;
    size_t CountLog(const std::string& text) const;  // lines containing text

    engine::Engine& engine() { return app_->engine(); }
    app::App& app() { return *app_; }
    app::FrameDriver& driver() { return *driver_; }
    const std::string& prefsPath() const { return prefsPath_; }
    uint64_t framesRun() const { return driver_ ? driver_->frames() : 0; }

private:
    void RemovePrefsFiles();

    std::unique_ptr<app::App> app_;
    std::unique_ptr<app::FrameDriver> driver_;
    std::string prefsPath_;
    size_t logStart_ = 0;
    app::Options options_;
};

}  // namespace qf
