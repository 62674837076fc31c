// The shop's rewarded coins on the map: the first opening, the reward, the five-minute cool-down
// on the label, reopening during it, and the device clock moved either way.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "dialogs/ExitleveDialog.h"
#include "dialogs/GameOver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "platform/Reachability.h"
#include "progression/GemController.h"
#include "progression/PrefKeys.h"
#include "services/AdsController.h"
#include "services/ShopDialog.h"
#include "tests/game/ServicesFixture.h"

namespace {
using engine::PlayerPrefs;

const std::string kOffer = "Watch video to\nget 50 coins";

// The helpers share no state of their own: they find the open shop afresh on each call and read
// the wait from PlayerPrefs. OpenMap comes first because it sets the clock that Left reads. An
// ASSERT failing inside a helper leaves only that helper, so the test itself carries on.
class Shop : public qf::ServicesScene {
protected:
    void OpenMap() {
        InjectClock();
        ASSERT_TRUE(LoadScene("Map"));
        ASSERT_TRUE(RunUntil([] { return AdsController::_instance && AdsController::_instance->rewardBasedVideoLoaded(); }, 3));
    }
    // The wait the label shows, in seconds (-1 when it shows the offer or is not a wait).
    int Shown() {
        // Only a label that starts with the heading and has three numbers after it counts as a
        // wait: "Watch video in\n00:04:49" gives 4 * 60 + 49 = 289, while the offer or "<no shop>"
        // gives -1.
        std::string t = Label();
        const std::string head = "Watch video in\n";
        int h = 0, m = 0, sec = 0;
        if (t.rfind(head, 0) != 0 || std::sscanf(t.c_str() + head.size(), "%2d:%2d:%2d", &h, &m, &sec) != 3) return -1;
        return h * 3600 + m * 60 + sec;
    }
    // The preference holds the Unix second at which the wait ends, so this goes negative once that
    // moment has passed.
    int Left() { return PlayerPrefs::GetInt(PrefKeys::nextadsin) - NowUnix(); }
    ShopDialog* OpenShop() {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void;
        // callers check the returned pointer for null instead.
        EXPECT_TRUE(Tap("OnShop"));
        Step(30);
        return FindObjectOfType<ShopDialog>();
    }
    void CloseShop() {
        auto* shop = FindObjectOfType<ShopDialog>();
        ASSERT_NE(shop, nullptr);
        shop->OnClose();
        // Waiting until the dialog is gone keeps a later lookup from finding the closing shop
        // instead of a newly opened one.
        ASSERT_TRUE(RunUntil([this] { return FindObjectOfType<ShopDialog>() == nullptr; }, 1));
    }
    std::string Label() {
        auto* shop = FindObjectOfType<ShopDialog>();
        return shop && shop->timerString ? shop->timerString->text : "<no shop>";
    }
    // Watches the video the shop shows to its end and closes it.
    void EarnReward() {
        ASSERT_TRUE(Tap("watch"));
        ASSERT_NE(Find("AdRewardedVideo"), nullptr);
        // The video runs 3 s, so 3.5 s covers it; the coins are given before the close button is
        // tapped.
        ASSERT_TRUE(RunUntilLog("Coin Given", 3.5f));
        ASSERT_TRUE(Tap("AdVideoClose"));
        ASSERT_TRUE(RunUntilLog("REWARD Close", 0.5f));
    }
};

TEST_F(Shop, FirstOpeningOffersAVideoAtOnceAndTheRewardStartsTheCoolDown) {
    OpenMap();
    // A missing key marks a shop never opened; opening it writes 1, and a reward then writes 2.
    ASSERT_FALSE(PlayerPrefs::HasKey(PrefKeys::enableSpin));
    ASSERT_NE(OpenShop(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::enableSpin), 1);
    EXPECT_EQ(Label(), kOffer);
    int gems = PlayerPrefs::GetInt(PrefKeys::gems);

    ASSERT_TRUE(Tap("watch"));
    EXPECT_TRUE(AdsController::_instance->isRewardForCoin);
    ASSERT_TRUE(RunUntilLog("Coin Given", 3.5f));
    // Read before another frame runs, so that the stored end can be compared exactly with this
    // second plus 300.
    const int rewardedAt = NowUnix();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), gems + 50);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::enableSpin), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::nextadsin), rewardedAt + 300);
    EXPECT_FALSE(AdsController::_instance->isRewardForCoin);
    Step(1);
    // The extra frame may cross a second boundary, hence two accepted labels.
    EXPECT_TRUE(Label() == "Watch video in\n00:05:00" || Label() == "Watch video in\n00:04:59") << Label();

    // Once a second the label counts down.
    std::string before = Label();
    StepSeconds(1.0f);
    EXPECT_NE(Label(), before);
    StepSeconds(10.0f);
    // 300 s less the 1 s and 10 s stepped leaves 289.
    EXPECT_NEAR(Shown(), 289, 1.0) << Label();
    EXPECT_NEAR(Shown(), Left(), 1.0);

    // During the cool-down the button does nothing.
    ASSERT_TRUE(Tap("AdVideoClose"));
    // With the next video loaded, only the cool-down can be what keeps the button from acting.
    ASSERT_TRUE(RunUntilLog("REWARD LOADED : True", 1.5f));
    ASSERT_TRUE(Tap("watch"));
    EXPECT_EQ(Find("AdRewardedVideo"), nullptr);
    EXPECT_EQ(Find("AdsNotLoad"), nullptr);

    // When the wait is over the offer shows again.
    StepSeconds(290.0f);
    EXPECT_EQ(Label(), kOffer);
    ASSERT_TRUE(Tap("watch"));
    EXPECT_NE(Find("AdRewardedVideo"), nullptr);
}

TEST_F(Shop, ARewardOnAFullPurseStopsAtTheTopOfTheIntRange) {
    OpenMap();
    // Adding 50 to a purse 10 short of the maximum would overflow an int, so the sum has to stop
    // at the limit, both in the store and in GemController.
    PlayerPrefs::SetInt(PrefKeys::gems, std::numeric_limits<int>::max() - 10);
    ASSERT_NE(OpenShop(), nullptr);
    EarnReward();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), std::numeric_limits<int>::max());
    EXPECT_EQ(GemController::Gems, std::numeric_limits<int>::max());
}

TEST_F(Shop, ReopeningDuringTheCoolDownResumesWhereTheClockSays) {
    OpenMap();
    ASSERT_NE(OpenShop(), nullptr);
    EarnReward();
    CloseShop();
    EXPECT_TRUE(HasLog("NAME : ShopDialog"));
    StepSeconds(100.0f);
    ASSERT_NE(OpenShop(), nullptr);
    // The wait runs on while the shop is closed: 300 less 100 s, less the frames spent closing and
    // opening it, is about 199.
    EXPECT_NEAR(Shown(), 199, 1.5) << Label();
    EXPECT_NEAR(Shown(), Left(), 1.0);
}

struct ClockMove {
    const char* name;
    double seconds;  // how far the device clock moves during the cool-down
    // For the hour back: 300 + 3600 = 3900, less the second stepped and the time taken to close
    // the video, gives about 3898.
    int shownAbout;  // the wait the label shows a second later; -1: the offer
    bool videoPlays;
};
const ClockMove kClockMoves[] = {
    {"forward past the end", 301, -1, true},
    {"back an hour", -3600, 3898, false},
};

TEST_F(Shop, MovingTheDeviceClockEndsOrLengthensTheCoolDown) {
    for (const ClockMove& move : kClockMoves) {
        SCOPED_TRACE(move.name);
        clockOffset = 0;
        // The row before leaves its cool-down state in the store; 1 puts back the state in which
        // the shop opens with the offer.
        PlayerPrefs::SetInt(PrefKeys::enableSpin, 1);
        OpenMap();
        ASSERT_NE(OpenShop(), nullptr);
        EarnReward();
        clockOffset = move.seconds;
        StepSeconds(1.0f);
        if (move.shownAbout < 0) {
            EXPECT_EQ(Label(), kOffer);
        } else {
            EXPECT_NEAR(Shown(), move.shownAbout, 1.5) << Label();
            EXPECT_NEAR(Shown(), Left(), 1.0);
        }
        // A loaded video in both rows leaves the cool-down alone to decide whether the tap plays
        // one.
        ASSERT_TRUE(RunUntil([] { return AdsController::_instance->rewardBasedVideoLoaded(); }, 1.5f));
        ASSERT_TRUE(Tap("watch"));
        EXPECT_EQ(Find("AdRewardedVideo") != nullptr, move.videoPlays);
        if (Find("AdRewardedVideo")) {
            ASSERT_TRUE(Tap("AdVideoClose"));
            Step(2);
        }
        CloseShop();
    }
}

TEST_F(Shop, WithoutNetworkTheButtonOpensTheNetworkDialogEvenDuringTheCoolDown) {
    OpenMap();
    ASSERT_NE(OpenShop(), nullptr);
    EarnReward();
    // Cut only after the reward, so the cool-down is already running; the dialog still opening
    // shows that the network is checked ahead of the wait.
    platform::Reachability::Force(false);
    ASSERT_TRUE(Tap("watch"));
    Step(2);
    EXPECT_NE(Find("network"), nullptr);
}

TEST_F(Shop, WithNoVideoLoadedTheAdsNotLoadedDialogAsksForANewOneWhenClosed) {
    OpenMap();
    ASSERT_NE(OpenShop(), nullptr);
    // The video loaded by OpenMap is unaffected; only later requests fail.
    platform::ads::MobileAds::Settings().fill = 0;
    ASSERT_TRUE(Tap("watch"));  // plays the loaded one; closing it asks again, and that fails
    // Closed without waiting for the coins, so no cool-down keeps the next tap from reaching the
    // dialog.
    ASSERT_TRUE(Tap("AdVideoClose"));
    ASSERT_TRUE(RunUntilLog("REWARD LOAD FAIL ", 1.5f));
    ASSERT_TRUE(Tap("watch"));
    Step(30);
    ASSERT_NE(Find("AdsNotLoad"), nullptr);
    platform::ads::MobileAds::Settings().fill = 1;
    // Counted just before the close and again with no frame between, so the one extra request must
    // come from close() itself.
    size_t requests = CountLog("Request for Reward Video");
    Find("AdsNotLoad")->GetComponent<ExitleveDialog>()->close();  // its "close" shares the shop's name
    EXPECT_EQ(CountLog("Request for Reward Video"), requests + 1);
    EXPECT_TRUE(RunUntilLog("REWARD LOADED : True", 1.5f));
}

}  // namespace

namespace {
class ShopHandBack : public qf::ServicesScene {};

TEST_F(ShopHandBack, ClosingTheShopOpenedFromALostLevelReopensTheGameOverDialog) {
    StartLevel();
    Lose();
    auto* first = FindObjectOfType<GameOver>();
    ASSERT_NE(first, nullptr);
    // With the first dialog removed, the GameOver found at the end can only be one opened by
    // closing the shop.
    engine::Destroy(&first->gameObject());  // the not-enough-gems dialog stood in for it
    LevelManager::_instance->isGameOver = true;
    LevelManager::_instance->isAnyDialog = false;
    Step(1);
    DialogLoader::_instance->Dialod_Shop();
    Step(30);
    auto* shop = FindObjectOfType<ShopDialog>();
    ASSERT_NE(shop, nullptr);
    shop->OnClose();
    Step(1);
    EXPECT_TRUE(LevelManager::_instance->isAnyDialog);
    // Expected one frame after OnClose, while the shop itself may take up to a second to
    // disappear.
    EXPECT_NE(FindObjectOfType<GameOver>(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return FindObjectOfType<ShopDialog>() == nullptr; }, 1));
}
}  // namespace
