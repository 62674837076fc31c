// The ads controller in play: interstitials between levels, the rewarded video that continues a
// lost level or pays the shop, and the one controller that survives scene changes.
#include <gtest/gtest.h>

#include "dialogs/GameOver.h"
#include "dialogs/GameWin.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "progression/PrefKeys.h"
#include "services/AdsController.h"
#include "services/ShopDialog.h"
#include "tests/game/ServicesFixture.h"

namespace {
using platform::ads::MobileAds;
using platform::ads::RewardBasedVideoAd;

// With fill=0 the loads fail until a test sets MobileAds::Settings().fill to 1. The one second
// delay paces the retries, which the tests below count against the time they step.
class NoFill : public qf::ServicesScene {
protected:
    std::string AdsSettings() const override { return "fill=0,delay=1,video=3,close=2"; }
};
// Keeps the fixture's own ad settings, under which these tests expect both kinds of ad to load
// within three seconds.
class Fill : public qf::ServicesScene {};

// One way off the win dialog. A null arrival means there is no log line to wait for, so the tests
// look at the button's name before they use it.
struct Leave {
    const char* button;
    const char* arrival;  // the log line of the way on (Back: the map scene itself)
};
// The order matters: the test without fill recognises its first pass by the address of kLeaves[0].
const Leave kLeaves[] = {{"Next", "WIN Next Button : 2"}, {"Back", nullptr}};

TEST_F(NoFill, WinningWithNoInterstitialLoadedGoesStraightOn) {
    // Both ways run inside one test so that the second pass meets the controller left by the
    // first.
    for (const Leave& way : kLeaves) {
        SCOPED_TRACE(way.button);
        StartLevel();
        // The controller outlives the scene: only the first start asks for an interstitial.
        if (&way == &kLeaves[0]) { ASSERT_TRUE(RunUntil([this] { return HasLog("INTERTITIAL LOAD failed "); }, 3)); }
        Win();
        EXPECT_TRUE(HasLog("Interstitial Load : False"));
        ASSERT_TRUE(Tap(way.button));
        EXPECT_EQ(Find("AdInterstitial"), nullptr);
        if (std::string(way.button) == "Next") {
            EXPECT_TRUE(RunUntilLog(way.arrival, 1));
        } else {
            EXPECT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name == "Map"; }, 1));
        }
        // The log is kept across the passes, so a count of one after the second pass shows that
        // starting the level again asked for nothing.
        EXPECT_EQ(CountLog("Instance  Request for interstitial"), 1u) << "a failed interstitial is not asked for again";
    }
}

TEST_F(Fill, NextAndBackWithAnInterstitialMoveOnOnlyWhenTheAdCloses) {
    for (const Leave& way : kLeaves) {
        SCOPED_TRACE(way.button);
        StartLevel();
        // The instance is tested before use because the first frames may run before a controller
        // exists.
        ASSERT_TRUE(RunUntil([] { return AdsController::_instance && AdsController::_instance->interstitialLoaded(); }, 3));
        Win();
        EXPECT_TRUE(HasLog("Interstitial Load : True"));
        // Taken just before the tap, since the second pass starts with the lines and loads of the
        // first already counted.
        size_t requests = CountLog("Instance  Request for interstitial");
        size_t moves = CountLog("WIN Next Button");
        int loads = MobileAds::loadCount();
        ASSERT_TRUE(Tap(way.button));
        auto* win = FindObjectOfType<GameWin>();
        ASSERT_NE(win, nullptr);
        // This flag holds the move back while the ad is up, and next remembers which button was
        // tapped; the flag has to drop when the ad closes.
        EXPECT_TRUE(win->gamewinInterstitial);
        EXPECT_EQ(win->next, std::string(way.button) == "Next");
        ASSERT_NE(Find("AdInterstitial"), nullptr);
        // The following interstitial is already under way while this one is on screen.
        EXPECT_EQ(CountLog("Instance  Request for interstitial"), requests + 1);
        EXPECT_EQ(MobileAds::loadCount(), loads + 1);
        EXPECT_EQ(Find("AdClose"), nullptr) << "the close button waits its two seconds";
        // Just past the two seconds, so the close button exists. Nothing may have moved on by
        // then, which the unchanged log count and the active scene show.
        StepSeconds(2.2f);
        EXPECT_EQ(CountLog("WIN Next Button"), moves);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "1");
        ASSERT_TRUE(RunUntilLog("INTERTITIAL Open ", 0.1f));
        ASSERT_TRUE(Tap("AdClose"));
        ASSERT_TRUE(RunUntilLog("INTERTITIAL Closed ", 0.5f));
        EXPECT_FALSE(win->gamewinInterstitial);
        if (std::string(way.button) == "Next") {
            EXPECT_TRUE(RunUntilLog(way.arrival, 1));
        } else {
            EXPECT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name == "Map"; }, 1));
        }
    }
}

TEST_F(NoFill, GameOverVideoWaitsForALoadThenPlaysAtOnce) {
    StartLevel();
    // Waiting for the first failure means that no earlier load is still running when the player
    // asks for the video.
    ASSERT_TRUE(RunUntil([this] { return HasLog("REWARD LOAD FAIL "); }, 3));
    EXPECT_TRUE(HasLog("REWARD LOAD FAIL RewardBasedVideoAd (shared) Art : No fill"));
    Lose();
    auto* over = FindObjectOfType<GameOver>();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(Tap("Reward"));
    EXPECT_TRUE(over->loading->activeSelf());
    EXPECT_TRUE(AdsController::_instance->isRewardForGameover);
    // Failures are asked again at once while the dialog waits.
    size_t before = CountLog("Request for Reward Video");
    StepSeconds(3.1f);
    // With a second per load, failures after 1, 2 and 3 seconds fall within the 3.1 stepped, and
    // each must bring a new request.
    EXPECT_GE(CountLog("Request for Reward Video"), before + 3);
    EXPECT_EQ(Find("AdRewardedVideo"), nullptr);

    MobileAds::Settings().fill = 1;  // the load under way still fails; the next one fills
    // The failing load can take up to one more second and the filled one takes another, so 2.5
    // seconds leaves a margin.
    ASSERT_TRUE(RunUntilLog("REWARD LOADED : True", 2.5f));
    EXPECT_FALSE(over->loading->activeSelf());
    EXPECT_NE(Find("AdRewardedVideo"), nullptr) << "the video plays as soon as it loads";
    // Watched to the end: the continue is granted (arcade: 3 arrows).
    ASSERT_TRUE(RunUntilLog("REWARD COMplete ", 3.5f));
    // The flag goes when the reward arrives and not when the video closes; the continue is granted
    // while the video is still on screen.
    EXPECT_FALSE(AdsController::_instance->isRewardForGameover);
    ASSERT_TRUE(RunUntilLog("Level continued with 3 arrows", 1));
    EXPECT_EQ(LevelManager::_instance->Limit, 3);
    ASSERT_TRUE(Tap("AdVideoClose"));
    EXPECT_TRUE(RunUntilLog("REWARD Close", 0.5f));
}

TEST_F(NoFill, BackWhileWaitingForAVideoCancelsTheWaitAndNoVideoPlaysLater) {
    StartLevel();
    ASSERT_TRUE(RunUntil([this] { return HasLog("REWARD LOAD FAIL "); }, 3));
    Lose();
    auto* over = FindObjectOfType<GameOver>();
    ASSERT_TRUE(Tap("Reward"));
    ASSERT_TRUE(over->loading->activeSelf());
    // One load has failed after a second and the next is half way, so the back key arrives with a
    // request still open.
    StepSeconds(1.5f);
    Back();
    EXPECT_FALSE(over->loading->activeSelf());
    EXPECT_FALSE(AdsController::_instance->isRewardForGameover);
    EXPECT_EQ(Find("LevelExit"), nullptr) << "the first press only ends the wait";

    StepSeconds(1.5f);  // the load under way at the press fails, and is not asked again
    // Counted after that open load has ended. Four further seconds would show several requests if
    // the retry loop were still alive.
    size_t requests = CountLog("Request for Reward Video");
    StepSeconds(4);
    EXPECT_EQ(CountLog("Request for Reward Video"), requests) << "the retries ended with the wait";

    // A video that loads later (another caller asked) is not played for the abandoned continue.
    MobileAds::Settings().fill = 1;
    AdsController::_instance->RequestRewardBasedVideo();
    ASSERT_TRUE(RunUntilLog("REWARD LOADED : True", 1.5f));
    // A few extra frames, so that a video started late by the load would be seen.
    Step(3);
    EXPECT_EQ(Find("AdRewardedVideo"), nullptr);
    // The lost level still has no arrows: the late load must not grant the continue either.
    EXPECT_EQ(LevelManager::_instance->Limit, 0);

    Back();
    EXPECT_NE(Find("LevelExit"), nullptr) << "a second press opens the exit dialog";
}

TEST_F(Fill, VideoClosedBeforeItsRewardGrantsNothingAndClearsBothFlags) {
    StartLevel();
    ASSERT_TRUE(RunUntil([] { return AdsController::_instance->rewardBasedVideoLoaded(); }, 3));
    Lose();
    // A video is already loaded, so the tap plays it without a wait.
    ASSERT_TRUE(Tap("Reward"));
    AdsController* ads = AdsController::_instance;
    ads->isRewardForCoin = true;  // as if the shop had asked too
    ASSERT_NE(Find("AdRewardedVideo"), nullptr);
    ASSERT_TRUE(RunUntilLog("REWARD Start ", 0.2f));
    // Short of the video's end, so the close comes before the reward.
    StepSeconds(1.5f);
    ASSERT_TRUE(Tap("AdVideoClose"));
    ASSERT_TRUE(RunUntilLog("REWARD Close", 0.5f));
    EXPECT_FALSE(ads->isRewardForGameover);
    EXPECT_FALSE(ads->isRewardForCoin);
    // Longer than the 3.5 seconds within which other tests see a watched video give its reward, so
    // a reward still pending after the close would appear here.
    StepSeconds(4);
    EXPECT_FALSE(HasLog("REWARD COMplete "));
    EXPECT_EQ(LevelManager::_instance->Limit, 0);
    EXPECT_NE(FindObjectOfType<GameOver>(), nullptr) << "the dialog stays open";
    EXPECT_TRUE(RunUntilLog("REWARD LOADED : True", 1.5f)) << "a closed video asks for the next";
}

TEST_F(Fill, RewardAfterTheShopClosedLogsShopInstanceNullAndGrantsNothing) {
    ASSERT_TRUE(LoadScene("Map"));
    ASSERT_TRUE(RunUntilLog("REWARD LOADED : True", 3));
    // The balance is read from the saved preferences, so the last check compares what is stored
    // and not what a dialog shows.
    int gems = engine::PlayerPrefs::GetInt(PrefKeys::gems);
    ASSERT_TRUE(Tap("OnShop"));
    Step(30);
    ASSERT_TRUE(Tap("watch"));
    ASSERT_NE(Find("AdRewardedVideo"), nullptr);
    EXPECT_TRUE(AdsController::_instance->isRewardForCoin);
    // The shop goes while the video plays. The player cannot do it (the video takes every input),
    // but the controller must still cope with a reward that finds no shop.
    FindObjectOfType<ShopDialog>()->OnClose();
    // The dialog does not have to be gone in the same frame as OnClose. The wait makes sure that
    // the reward, which comes later, really finds no shop.
    ASSERT_TRUE(RunUntil([this] { return FindObjectOfType<ShopDialog>() == nullptr; }, 1));
    ASSERT_TRUE(RunUntilLog("REWARD COMplete ", 3.5f));
    EXPECT_TRUE(HasLog("Shop instance null"));
    EXPECT_FALSE(HasLog("Coin Given"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::gems), gems);
}

// A full-screen ad takes every input until it closes: the back key, the secondary button and
// presses never reach the screen under it.
class FullScreenAd : public Fill {
protected:
    // Tries the back key, then the secondary button, then a primary press at the screen's centre.
    // It checks nothing itself; the caller looks for effects on the screen under the ad.
    void TryToGetPastTheAd() {
        const glm::vec2 centre(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
        Back();
        engine().input().PointerDown(1, centre);
        // A frame between down and up lets the press be seen as held; without it both could fall
        // into one frame.
        Step();
        engine().input().PointerUp(1, centre);
        Press(centre.x, centre.y);
        Release();
        // Gives an input that leaked through a few frames to show its effect.
        Step(3);
    }
};

TEST_F(FullScreenAd, TheShopsVideoKeepsTheBackKeyAndTheRewardReachesTheShop) {
    ASSERT_TRUE(LoadScene("Map"));
    ASSERT_TRUE(RunUntilLog("REWARD LOADED : True", 3));
    int gems = engine::PlayerPrefs::GetInt(PrefKeys::gems);
    ASSERT_TRUE(Tap("OnShop"));
    Step(30);
    ASSERT_TRUE(Tap("watch"));
    ASSERT_NE(Find("AdRewardedVideo"), nullptr);
    TryToGetPastTheAd();
    // Had the back key reached the map it would have closed the shop, as it does at the end of
    // this test, and the reward would have found none.
    EXPECT_NE(FindObjectOfType<ShopDialog>(), nullptr) << "the shop stays under the video";
    ASSERT_TRUE(RunUntilLog("REWARD COMplete ", 3.5f));
    EXPECT_TRUE(HasLog("Coin Given"));
    EXPECT_FALSE(HasLog("Shop instance null"));
    // The shop's video pays 50 gems, compared with the balance before the shop was opened.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::gems), gems + 50);
    // Closed, the video gives the input back: the map's back key closes the shop again.
    ASSERT_TRUE(Tap("AdVideoClose"));
    ASSERT_TRUE(RunUntilLog("REWARD Close", 0.5f));
    Back();
    EXPECT_TRUE(RunUntil([this] { return FindObjectOfType<ShopDialog>() == nullptr; }, 1));
}

TEST_F(FullScreenAd, TheInterstitialAfterAWinKeepsEveryInputFromTheLevel) {
    StartLevel();
    ASSERT_TRUE(RunUntil([] { return AdsController::_instance && AdsController::_instance->interstitialLoaded(); }, 3));
    Win();
    ASSERT_TRUE(Tap("Next"));
    ASSERT_NE(Find("AdInterstitial"), nullptr);
    TryToGetPastTheAd();
    // These checks come before the ad is closed, as the level is meant to be left afterwards.
    EXPECT_FALSE(HasLog("Status : ")) << "the level saw the back key";
    EXPECT_EQ(Find("LevelExit"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "1") << "the secondary button left the level";
    StepSeconds(2.2f);
    ASSERT_TRUE(Tap("AdClose"));
    EXPECT_TRUE(RunUntilLog("WIN Next Button : 2", 1));
}

TEST_F(Fill, ASecondControllerCopyAddsNoSecondSetOfSubscriptions) {
    StartLevel();
    AdsController* first = AdsController::_instance;
    ASSERT_NE(first, nullptr);
    // Each load may bring another controller with the scene; the first must stay the instance and
    // be the one object left.
    for (const char* scene : {"Map", "1"}) {
        ASSERT_TRUE(LoadScene(scene));
        // Leaves time for a surplus copy to be removed before the objects are counted.
        Step(3);
        EXPECT_EQ(AdsController::_instance, first) << scene;
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<AdsController>().size(), 1u) << scene;
    }
    RewardBasedVideoAd& v = RewardBasedVideoAd::Instance();
    // The events are taken by address so that the live ones are inspected. Two handlers on one
    // event would do its work twice, for example pay one reward two times.
    for (auto* event : {&v.OnAdLoaded, &v.OnAdFailedToLoad, &v.OnAdOpening, &v.OnAdStarted, &v.OnAdRewarded,
                        &v.OnAdClosed, &v.OnAdLeavingApplication})
        EXPECT_EQ(event->handlerCount(), 1u);
    EXPECT_EQ(CountLog("Ads: initialised"), 1u);
    EXPECT_EQ(CountLog("Instance  Request for interstitial"), 1u) << "the copies requested nothing";
}

TEST_F(Fill, TheAdRequestCarriesItsSixItemsInOrder) {
    StartLevel();
    const auto& request = MobileAds::LastRequest();
    // The optional must hold a request before it is dereferenced below, so this has to stop the
    // test.
    ASSERT_TRUE(request.has_value());
    const std::vector<std::string> expected = {
        "keyword game", "test device 00000000000000000000000000000000", "test device FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
        "gender male",  "birthday 1985-01-01",  "child-directed false", "extra color_bg=9B30FF"};
    // Comparing whole vectors checks the order and the number of items as well as their text.
    EXPECT_EQ(request->items(), expected);
    EXPECT_EQ(MobileAds::appId(), "ADS_APP_ID_PLACEHOLDER");
    EXPECT_TRUE(MobileAds::appPauseOnBackground());
}

}  // namespace
