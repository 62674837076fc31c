#pragma once
// Scene scenarios for the ads, shop and analytics: a level or the map with the ads stand-in
// set up per test (network on, a fill rate, short loads and videos) and a clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "dialogs/DialogLoader.h"
#include "engine/core/Time.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "platform/ads/MobileAds.h"
#include "progression/MapManager.h"
#include "support/SceneFixture.h"

namespace qf {

class ServicesScene : public SceneFixture {
protected:
    // What the ads stand-in is set to for the test; fill 1 always loads, 0 never.
    virtual std::string AdsSettings() const { return "fill=1,delay=1,video=3,close=2"; }
    virtual const char* Mode() const { return "arcade"; }
    void Configure(app::Options& options) override {
        options.network = "on";
        options.ads = AdsSettings();
        options.mode = Mode();
    }

    // The device clock: a fixed moment plus the game time plus what the test moves it by.
    void InjectClock() {
        DialogLoader::SetClock([this] {
            return DialogLoader::DateTime(std::chrono::seconds(kClockBase)) +
                   std::chrono::duration_cast<std::chrono::system_clock::duration>(
                       std::chrono::duration<double>(engine::Time::time() + clockOffset));
        });
    }
    int NowUnix() const { return DialogLoader::DateTimeToUnixTimestamp(DialogLoader::Now()); }

    // Level 1 until its first arrow lies on the bow.
    void StartLevel(int level = 1) {
        MapManager::currentlevel = level;
        ASSERT_TRUE(LoadScene(std::to_string(level)));
        ASSERT_TRUE(RunUntilLog("Level start", 8));
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 2));
    }
    // The level ends as the arrow's scoring ends it.
    void Win() {
        Bow::_gameStatus = GameStatus::gameWin;
        DialogLoader::_instance->Dialod_GameWin();
        Step(40);  // the dialog has grown and its buttons take taps
    }
    void Lose() {
        LevelManager::_instance->Limit = 0;
        Bow::_gameStatus = GameStatus::gameOver;
        DialogLoader::_instance->Dialod_GameOver();
        Step(40);
    }

    static constexpr int64_t kClockBase = 1700000000;
    double clockOffset = 0;  // s the test moved the device clock by
};

}  // namespace qf
