/*
 * Runs the dialog of a lost level, from its texts and failure sound to one of three ways out.
 * Giving up loads the map, paying gems or watching a video leads to addOrPurchaseLimit, which
 * refills the limit and puts the bow back in play. The gem path reaches that routine through
 * waitToClose, while the video path only sets a flag on the ads controller and leaves the rest to
 * it. The leaving_ flag is shared by all of them, so once a way out has been taken the buttons
 * start no other.
 */
#include "dialogs/GameOver.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/UIManager.h"
#include "platform/Reachability.h"
#include "progression/GemController.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "services/AdsController.h"
#include "services/AnalyticsController.h"

using namespace engine;

void GameOver::fields(Fields& f) {
    f("loading", loading);
    f("infoTxt", infoTxt);
    f("buyTime", buyTime);
    f("buyArrow", buyArrow);
    f("rewardTxt", rewardTxt);
}

// The limit kind decides the wording and which buy button shows, arrows in arcade and time
// otherwise. Without a dialog manager the template's own texts and buttons stay.
void GameOver::Start() {
    if (DialogLoader* dl = DialogLoader::_instance) {
        bool arcade = dl->mode == LIMIT::arcade;
        if (infoTxt) infoTxt->text = arcade ? "No More Arrow Available" : "out of time";
        if (rewardTxt) rewardTxt->text = arcade ? "Watch video \nand get 3 arrow" : "Watch video \nand get 30 second";
        if (buyArrow) buyArrow->SetActive(arcade);
        if (buyTime) buyTime->SetActive(!arcade);
        // The low-time alert belongs to time mode, and it is stopped only if it is actually
        // running.
        if (SoundManager* sm = SoundManager::_instance; !arcade && sm && sm->alertStarted) sm->timeAlert(false);
    }
    if (LevelManager* lm = LevelManager::_instance)
        Log::Info("Level " + std::to_string(MapManager::currentlevel) + " lost after " +
                  std::to_string(lm->totalUsedArrowInLevel) + " arrows, " + std::to_string(lm->rightThroughCount) +
                  " hits");
    if (LevelManager* lm = LevelManager::_instance; lm && AnalyticsController::_instance)
        AnalyticsController::_instance->AnalyticsLevelEnd(MapManager::currentlevel, lm->rightThroughCount,
                                                          lm->totalUsedArrowInLevel);
    StartRoutine(scaledObj());
    if (Bow::_instance) Bow::_instance->resetBow();
}

// Timeline: the music is lowered at 0 s, the failure sound plays at 0.7 s and the music comes back
// at 1.4 s.
Routine GameOver::scaledObj() {
    if (MusicManager::_instance) StartRoutine(MusicManager::_instance->adjustBGmusic(true));
    co_await Wait(0.7f);
    if (SoundManager::_instance) SoundManager::_instance->OnLevelFailed();
    co_await Wait(0.7f);
    if (MusicManager::_instance) StartRoutine(MusicManager::_instance->adjustBGmusic(false));
}

// A continue or give-up before the fade-up would leave the music ducked for the rest of the run.
void GameOver::OnDestroy() {
    // Started on the music manager because a routine of this component would end with it.
    if (MusicManager* mm = MusicManager::_instance) mm->StartRoutine(mm->adjustBGmusic(false));
}

void GameOver::GiveUp() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    // The tap sound comes first, so a second press is still heard but starts nothing.
    if (leaving_) return;
    leaving_ = true;
    StartRoutine(waitToClose(0));
}

void GameOver::BuyArrow() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (leaving_) return;
    leaving_ = true;
    StartRoutine(waitToClose(1));
}

// Gives up for 0 and buys a continue for 1; other values do nothing. BuyArrow has already set
// leaving_, so the price cannot be taken twice by a double tap.
Routine GameOver::waitToClose(int val) {
    if (val == 0) {
        DialogLook::Close(&gameObject(), 0.3f);
        co_await Wait(0.3f);
        DialogLoader::LoadSceneOrFallback("Map");
        co_return;
    }
    if (val != 1) co_return;
    int gems = PlayerPrefs::GetInt(PrefKeys::gems);
    // Exactly 5 gems is enough and leaves 0; with 4 the player is sent to the not-enough-gems
    // dialog instead.
    if (gems < kContinuePrice) {
        // ExitleveDialog::No reads this flag: declining the gem dialog then opens the game over
        // dialog again, so the player is not left in a lost level with no choices.
        if (LevelManager::_instance) LevelManager::_instance->isGameOver = true;
        DialogLook::Close(&gameObject(), 0.3f);
        co_await Wait(0.3f);
        if (DialogLoader::_instance) DialogLoader::_instance->Dialog_GemNotEnugh();
        co_await Wait(0.5f);
        if (LevelManager::_instance) LevelManager::_instance->isAnyDialog = false;
        Destroy(&gameObject());
        co_return;
    }
    // The balance is computed from the stored value, and the in-memory copy and the preference are
    // written together so they agree.
    GemController::Gems = gems - kContinuePrice;
    PlayerPrefs::SetInt(PrefKeys::gems, GemController::Gems);
    StartRoutine(addOrPurchaseLimit());
}

// Leaves leaving_ unset, so giving up or buying still works while a video is being fetched. The
// flag is set only when addOrPurchaseLimit starts.
void GameOver::Reward() {
    if (leaving_) return;
    DialogLoader* dl = DialogLoader::_instance;
    if (!platform::Reachability::IsReachable()) {
        if (dl) dl->Dialod_networkNotReachable();
        return;
    }
    AdsController* ads = AdsController::_instance;
    if (!ads) {
        // A scene without the ads controller has no videos to offer.
        Log::Info("No ads controller: the video continue is not available");
        if (dl) dl->Dialog_adsNotLoad();
        return;
    }
    if (ads->rewardBasedVideoLoaded()) {
        // Set before the video is shown or requested, so the controller already knows that the
        // reward belongs to this dialog.
        ads->isRewardForGameover = true;
        ads->ShowRewardBasedVideo();
        return;
    }
    // Wait for one: the controller hides the indicator and plays the video when it arrives.
    if (loading) loading->SetActive(true);
    ads->isRewardForGameover = true;
    ads->RequestRewardBasedVideo();
}

// Matches the root object names, so renaming either dialog would break the check.
bool GameOver::heldByAnotherDialog() {
    return GameObject::Find("LevelExit") != nullptr || GameObject::Find("Setting") != nullptr;
}

Routine GameOver::addOrPurchaseLimit() {
    // Set here as well as in BuyArrow, because a rewarded video can start this routine without any
    // button having set it.
    leaving_ = true;
    // The ads controller may own this routine: the dialog can be gone when the wait ends.
    Ref<GameObject> self(&gameObject());
    DialogLook::Close(&gameObject(), 0.5f);
    co_await Wait(0.4f);
    if (!self) co_return;
    LevelManager* lm = LevelManager::_instance;
    DialogLoader* dl = DialogLoader::_instance;
    bool arcade = dl && dl->mode == LIMIT::arcade;
    // The limit is replaced, not added to: 3 arrows in arcade, 30 seconds otherwise, also when
    // there is no dialog manager.
    if (lm) lm->Limit = arcade ? 3 : 30;
    if (GameObject* effect = GameObject::Find("losearroweffect")) Destroy(effect);
    if (Bow* bow = Bow::_instance) {
        // Returns the camera to its starting position with no rotation, in case the lost shot left
        // it elsewhere.
        if (bow->mainCam) {
            bow->mainCam->transform().SetPosition(bow->init_CameraPos);
            bow->mainCam->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
        bow->resetBow();
        // Must come before startTimer below, which refuses to start while the status still says
        // the level has ended.
        Bow::_gameStatus = GameStatus::GenratedArrow;
        // Run on the bow, since this dialog is destroyed a few lines further on and the arrow must
        // still arrive.
        bow->StartRoutine(bow->GenerateArrow());
    }
    if (UIManager::_instance && lm) UIManager::_instance->setAvailableArrow(lm->Limit);
    // The countdown starts once the level is back in play (it never runs in a lost level). A
    // dialog opened over this closing (the back key's exit dialog) holds the bow and the countdown
    // now: it gives both back when it closes.
    if (!heldByAnotherDialog()) {
        if (!arcade && dl) dl->startTimer(true);
        if (lm) lm->isAnyDialog = false;
    }
    Log::Info("Level continued with " + std::to_string(lm ? lm->Limit : 0) + (dl && dl->mode == LIMIT::arcade ? " arrows" : " seconds"));
    Destroy(&gameObject());
}
