/*
 * Runs each test against its own booted App and moves the game on only by asking a FrameDriver for
 * frames. SetUp fills the options, lets Configure change them, boots the App and then builds the
 * driver on that App's engine, so the driver is made after the App and dropped before it. The log
 * is shared by the whole process, so logStart_ marks where this test's lines begin. Failed waits,
 * taps and scene loads become non-fatal test failures plus a false return, which leaves stopping
 * to the caller.
 */
#include "tests/support/SceneFixture.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/ScreenLocator.h"

namespace qf {
namespace {
// The process id keeps test processes running side by side apart, and the counter keeps tests
// within one process apart: process 4120 gets qf-scene-4120-0.sqlite, then qf-scene-4120-1.sqlite.
std::string FreshPrefsPath() {
    static std::atomic<int> counter{0};
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    return (dir / ("qf-scene-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".sqlite")).string();
}
}  // namespace

void SceneFixture::SetUp() {
    logStart_ = engine::Log::LineCount();
    prefsPath_ = FreshPrefsPath();
    // Process ids come round again, so a killed run may have left a store of the same name.
    RemovePrefsFiles();

    app::Options options;
    options.engine.headless = true;
    options.engine.fixedDt = kFrameDt;
    options.engine.seed = kSeed;
    options.seedGiven = true;
    options.engine.prefsPath = prefsPath_;
    // Named every time: the resources root is process-wide and a test before may have moved it.
    options.engine.resourceDir = QF_RESOURCE_DIR;
    options.network = "off";
    // A test that turns the network on never reaches the maker's server: without a feed server
    // of its own, the feeds go to a closed port on this machine and fail there.
    options.feedsBase = "http://127.0.0.1:9";
    options.scene.clear();
    Configure(options);
    // Kept after Configure has run, so that Restart boots with the test's own choices and the same
    // store.
    options_ = options;

    app_ = std::make_unique<app::App>(options);
    // On failure this leaves SetUp with driver_ still null; GoogleTest then skips the test body
    // but still runs TearDown.
    ASSERT_TRUE(app_->Boot()) << "the game did not boot: " << app_->error();
    driver_ = std::make_unique<app::FrameDriver>(app_->engine(), options.engine.fixedDt);
    driver_->SetLogStart(logStart_);
    BeforeStartScene();
    if (!options.scene.empty()) LoadScene(options.scene);
}

// When the second boot fails, driver_ stays null, so the caller must not run frames or input after
// a false return.
bool SceneFixture::Restart() {
    driver_.reset();
    app_.reset();  // closes the preference store; its file stays
    app_ = std::make_unique<app::App>(options_);
    if (!app_->Boot()) {
        ADD_FAILURE() << "the game did not boot again: " << app_->error();
        return false;
    }
    driver_ = std::make_unique<app::FrameDriver>(app_->engine(), options_.engine.fixedDt);
    // Counted after the boot: RunUntilLog then passes over the first run and this boot, while
    // logStart_ stays put for HasLog and CountLog.
    driver_->SetLogStart(engine::Log::LineCount());
    // Runs a second time here, so preferences it stores replace what the first run saved under the
    // same keys.
    BeforeStartScene();
    return options_.scene.empty() || LoadScene(options_.scene);
}

void SceneFixture::TearDown() {
    driver_.reset();
    app_.reset();  // closes the preference store before its files go
    RemovePrefsFiles();
    app::Options::SetCurrent(app::Options{});
}

void SceneFixture::RemovePrefsFiles() {
    std::error_code ec;
    // These suffixes are added to the full name (x.sqlite-wal), whereas replace_extension below
    // swaps the ending (x.analytics.jsonl). Errors go to ec and are ignored, since some of the
    // files may not exist.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(prefsPath_ + suffix, ec);
    // The analytics stand-in writes its events beside the store.
    std::filesystem::remove(std::filesystem::path(prefsPath_).replace_extension(".analytics.jsonl"), ec);
    // A run with a window keeps its linked programs beside the store too.
    std::filesystem::remove_all(std::filesystem::path(prefsPath_).replace_extension(".programs"), ec);
}

bool SceneFixture::LoadScene(const std::string& name) {
    if (!app_ || !app_->booted()) {
        ADD_FAILURE() << "LoadScene(\"" << name << "\"): the game is not booted";
        return false;
    }
    if (!app_->LoadScene(name)) {
        ADD_FAILURE() << "the scene \"" << name << "\" could not be loaded (see the log above)";
        return false;
    }
    return true;
}

void SceneFixture::Step(int frames) {
    // The check comes before the cast: -1 as a uint64_t would ask for 18446744073709551615 frames.
    if (frames > 0) driver_->Frames(uint64_t(frames));
}

void SceneFixture::StepSeconds(float seconds) { driver_->Seconds(seconds); }

bool SceneFixture::RunUntilLog(const std::string& text, float maxSeconds) {
    switch (driver_->UntilLog(text, maxSeconds)) {
    case app::FrameDriver::WaitResult::Found: return true;
    case app::FrameDriver::WaitResult::TimedOut:
        ADD_FAILURE() << "no log line contained \"" << text << "\" within " << maxSeconds << " s";
        return false;
    case app::FrameDriver::WaitResult::Stopped:
        ADD_FAILURE() << "the game quit while waiting for \"" << text << "\"";
        return false;
    }
    return false;
}

bool SceneFixture::RunUntil(const std::function<bool()>& pred, float maxSeconds) {
    switch (driver_->Until(pred, maxSeconds)) {
    case app::FrameDriver::WaitResult::Found: return true;
    case app::FrameDriver::WaitResult::TimedOut:
        ADD_FAILURE() << "the condition did not hold within " << maxSeconds << " s";
        return false;
    case app::FrameDriver::WaitResult::Stopped:
        ADD_FAILURE() << "the game quit while waiting for the condition";
        return false;
    }
    return false;
}

bool SceneFixture::Tap(const std::string& name) {
    std::string why;
    if (driver_->Tap(name, &why)) return true;
    ADD_FAILURE() << "Tap: " << why;
    return false;
}

bool SceneFixture::Press(const std::string& name) {
    std::string why;
    if (driver_->Press(name, &why)) return true;
    ADD_FAILURE() << "Press: " << why;
    return false;
}

void SceneFixture::Press(float x, float y) { driver_->Press(glm::vec2(x, y)); }
void SceneFixture::Move(float dx, float dy, int frames) { driver_->Move(glm::vec2(dx, dy), frames); }
void SceneFixture::Release() { driver_->Release(); }
void SceneFixture::Back() { driver_->Back(); }

std::optional<glm::vec2> SceneFixture::ScreenPosition(const std::string& name) { return driver_->Locate(name); }

std::vector<std::string> SceneFixture::LogSince() const {
    std::vector<std::string> out;
    const size_t n = engine::Log::LineCount();
    for (size_t i = logStart_; i < n; ++i) out.push_back(engine::Log::LineAt(i));
    return out;
}

bool SceneFixture::HasLog(const std::string& text) const { return engine::Log::Contains(text, logStart_); }

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
size_t SceneFixture::CountLog(const std::string& text) const {
    size_t count = 0;
    const size_t n = engine::Log::LineCount();
    for (size_t i = logStart_; i < n; ++i)
        if (engine::Log::LineAt(i).find(text) != std::string::npos) ++count;
    return count;
}

}  // namespace qf
