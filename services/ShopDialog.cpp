/*
 * Runs the shop dialog as a small state machine kept in two stored preferences: enableSpin becomes
 * 2 once a reward was paid, and nextadsin holds the Unix second at which the next video is
 * allowed. OnEnable reads both to choose between the offer and a countdown. WatchVideo checks
 * network, cool-down and a loaded video before handing over to the ads controller, and
 * giveRewardCoin pays and starts the wait again.
 */
#include "services/ShopDialog.h"

#include "audio/SoundManager.h"

#include <cstdio>

#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelManager.h"
#include "platform/Reachability.h"
#include "progression/GameClock.h"
#include "progression/GemController.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "services/AdsController.h"

using namespace engine;

namespace {
const char* kOfferText = "Watch video to\nget 50 coins";
}  // namespace

void ShopDialog::fields(Fields& f) {
    f("timerString", timerString);
    f("nextAdsTimeInSec", nextAdsTimeInSec);
}

void ShopDialog::showOffer() {
    if (timerString) timerString->text = kOfferText;
}

void ShopDialog::startTimer() {
    // Cancelling first keeps a single repeat alive when a reward arrives while an earlier
    // countdown is still scheduled.
    CancelInvoke("showTimer");
    InvokeRepeating("showTimer", 0.0f, 1.0f, [this] { showTimer(); });
}

void ShopDialog::OnEnable() {
    if (!PlayerPrefs::HasKey(PrefKeys::enableSpin)) {
        PlayerPrefs::SetInt(PrefKeys::enableSpin, PrefKeys::enableSpin.absent);
        showOffer();
        return;
    }
    if (PlayerPrefs::GetInt(PrefKeys::enableSpin) == 2 && GameClock::NowUnix() < PlayerPrefs::GetInt(PrefKeys::nextadsin)) {
        startTimer();
        showTimer();  // the label shows the wait from the first frame on
        return;
    }
    showOffer();
}

// The repeat captures this dialog, so it must not outlive its enabled time; OnEnable rebuilds it
// from the stored end time.
void ShopDialog::OnDisable() { CancelInvoke("showTimer"); }

void ShopDialog::WatchVideo() {
    DialogLoader* dl = DialogLoader::_instance;
    if (!platform::Reachability::IsReachable()) {
        if (dl) dl->Dialod_networkNotReachable();
        return;
    }
    // A first video may be watched at once; after a reward only when the cool-down is over.
    if (PlayerPrefs::GetInt(PrefKeys::enableSpin) != 1 && GameClock::NowUnix() < PlayerPrefs::GetInt(PrefKeys::nextadsin))
        return;
    AdsController* ads = AdsController::_instance;
    if (!ads || !ads->rewardBasedVideoLoaded()) {
        if (dl) dl->Dialog_adsNotLoad();
        return;
    }
    // Set before the show call, so the mark already stands when the reward event is handled.
    ads->isRewardForCoin = true;
    ads->ShowRewardBasedVideo();
}

void ShopDialog::giveRewardCoin() {
    {
        // The coins and the cool-down they start are stored together.
        PlayerPrefs::Batch reward;
        const int gems = GemController::SaturatedSum(PlayerPrefs::GetInt(PrefKeys::gems), kRewardCoins);
        PlayerPrefs::SetInt(PrefKeys::gems, gems);
        GemController::SetGemValue();
        PlayerPrefs::SetInt(PrefKeys::enableSpin, 2);
        // With the default 300, a reward at second 1000 blocks the next video until second 1300.
        PlayerPrefs::SetInt(PrefKeys::nextadsin, GameClock::NowUnix() + nextAdsTimeInSec);
    }
    startTimer();
}

void ShopDialog::showTimer() {
    const int next = PlayerPrefs::GetInt(PrefKeys::nextadsin);
    if (GameClock::NowUnix() >= next) {
        CancelInvoke("showTimer");
        showOffer();
        return;
    }
    // The components of the time left, as a clock shows them (the hours wrap at a day).
    auto left = GameClock::UnixTimeStampToDateTime(next) - GameClock::Now();
    // Fractions of a second are cut off: 299.4 s left gives 299 and reads 00:04:59.
    long long secs = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    int h = int((secs / 3600) % 24), m = int((secs / 60) % 60), s = int(secs % 60);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    if (timerString) timerString->text = std::string("Watch video in\n") + buf;
}

void ShopDialog::OnClose() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    // A second tap during the closing animation would otherwise run closeWait twice and could open
    // two game over dialogs.
    if (closing_) return;
    closing_ = true;
    StartRoutine(closeWait());
}

Routine ShopDialog::closeWait() {
    Log::Info("NAME : " + gameObject().name);
    DialogLook::Close(&gameObject(), 0.3f);
    DialogLoader* dl = DialogLoader::_instance;
    MapManager* map = MapManager::_instance;
    LevelManager* lm = LevelManager::_instance;
    // The map gets the first chance to take the player back; the game over dialog returns only if
    // it declines or is absent.
    if (!(map && map->backToPatterns()) && lm && lm->isGameOver) {
        lm->isAnyDialog = true;
        if (dl) dl->Dialod_GameOver();
    }
    // Matches the 0.3 s given to DialogLook::Close, so the object lives until the animation has
    // had its time.
    co_await Wait(0.3f);
    Destroy(&gameObject());
}
