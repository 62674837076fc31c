// The game-facing facade: which file it talks to, before and after an engine installs it.
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "PrefsTestDir.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Install.h"
#include "engine/prefs/PrefStore.h"

namespace {

using engine::Log;
using engine::PlayerPrefs;
using engine::PrefStore;

// The global store is shared by the whole process, so it is closed on both sides of each test; one
// left open would carry its keys and file into the next test.
class PlayerPrefsTest : public prefs_test::PrefsTestDir {
protected:
    void SetUp() override {
        PrefsTestDir::SetUp();
        PrefStore::CloseGlobal();
    }
    void TearDown() override {
        // Reverse order of SetUp: the store lets go of its file before the base fixture's teardown
        // runs.
        PrefStore::CloseGlobal();
        PrefsTestDir::TearDown();
    }
};

TEST_F(PlayerPrefsTest, WorksInMemoryBeforeAnyStoreIsInstalled) {
    EXPECT_FALSE(PlayerPrefs::HasKey("gems"));
    PlayerPrefs::SetInt("gems", 5);
    PlayerPrefs::SetFloat("volume", 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("gems"), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    // Global() hands out a usable store even though none was opened; GlobalIfOpen() is the call
    // that can return null.
    EXPECT_TRUE(PrefStore::Global().inMemory());
}

TEST_F(PlayerPrefsTest, OpenGlobalSwitchesFilesAndEachKeepsItsValues) {
    const std::string other = dir_ + "/other.sqlite";
    PrefStore::OpenGlobal(path_);
    PlayerPrefs::SetString("name", "first");
    PrefStore::OpenGlobal(other);
    // Finding the key here would mean values of the first file had leaked into the second store.
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    PlayerPrefs::SetString("name", "second");
    PrefStore::OpenGlobal(path_);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "first");
    PrefStore::OpenGlobal(path_);  // reopening the file that is open
    EXPECT_EQ(PlayerPrefs::GetString("name"), "first");
    PrefStore::CloseGlobal();
    EXPECT_EQ(PrefStore::GlobalIfOpen(), nullptr);
    // Opened directly once the global store is closed, so the value has to come from the file and
    // not through the facade.
    EXPECT_EQ(PrefStore::Open(other)->GetString("name"), "second");
}

// The store lives as long as the engine that installed it; the next engine opens its own file.
TEST_F(PlayerPrefsTest, InstallOpensTheConfiguredFileForTheEngineLifetime) {
    engine::EngineConfig config;
    config.prefsPath = path_;
    {
        engine::Engine e;
        engine::InstallPrefs(e, config);
        ASSERT_NE(PrefStore::GlobalIfOpen(), nullptr);
        EXPECT_EQ(PrefStore::Global().path(), path_);
        PlayerPrefs::SetInt("gems", 12);
        e.Frame(1.0f / 60);
    }
    // Leaving the block destroyed the engine, and that alone must have closed the store.
    EXPECT_EQ(PrefStore::GlobalIfOpen(), nullptr);

    config.prefsPath = dir_ + "/second.sqlite";
    {
        engine::Engine e;
        engine::InstallPrefs(e, config);
        // The default of -1 tells an absent key from a stored 0; reading 12 would mean the first
        // engine's file was still in use.
        EXPECT_EQ(PlayerPrefs::GetInt("gems", -1), -1);
    }
    EXPECT_EQ(PrefStore::Open(path_)->GetInt("gems"), 12);
}

// Without a configured path the file goes to the platform's preference folder.
TEST_F(PlayerPrefsTest, InstallWithoutPathUsesThePlatformPrefFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards old only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    {
        engine::Engine e;
        engine::InstallPrefs(e, engine::EngineConfig{});
        PlayerPrefs::SetInt("sound", 1);
        EXPECT_FALSE(PrefStore::Global().inMemory());
    }
    // A variable that was unset is removed again, since an empty value is not the same as none.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    const std::string expected = dir_ + "/Quiverfall/Quiverfall/prefs.sqlite";
    ASSERT_TRUE(prefs_test::fs::exists(expected));
    EXPECT_EQ(PrefStore::Open(expected)->GetInt("sound"), 1);
}

TEST_F(PlayerPrefsTest, EngineKeysNeverMeetGameKeys) {
    PrefStore::OpenGlobal(path_);
    const std::string key = PlayerPrefs::EngineKey("gems");
    EXPECT_NE(key, "gems");
    EXPECT_EQ(key.front(), '\x01');
    PlayerPrefs::SetInt("gems", 3);
    // Engine keys go through the same setters as game keys, so only the key text keeps 1280 from
    // overwriting the 3 under "gems".
    PlayerPrefs::SetInt(key, 1280);
    PrefStore::OpenGlobal(path_);
    EXPECT_EQ(PlayerPrefs::GetInt("gems"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(key), 1280);
    EXPECT_NE(PlayerPrefs::EngineKey("window.w"), PlayerPrefs::EngineKey("window.h"));
}

}  // namespace
