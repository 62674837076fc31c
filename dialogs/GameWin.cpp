/*
 * Stores a won level once, presents the result and leads on to the next level, a replay or the
 * map. OnEnable does the storing and keeps the reward and record news, which Start then turns into
 * texts before the star animation begins. Every exit ends in waitToClose, either directly or, when
 * an interstitial is loaded, through the ads controller, with next remembering the destination.
 * The attempt's figures live in the level manager and are zeroed on leaving, so whatever needs
 * them has to read them before that.
 */
#include "dialogs/GameWin.h"

#include <cmath>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"

#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelResult.h"
#include "progression/GemController.h"
#include "progression/LevelMap.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "progression/SceneList.h"
#include "services/AdsController.h"
#include "services/AnalyticsController.h"

using namespace engine;

namespace {
// The tilt each star settles at, about z.
const glm::quat kStarTilt[3] = {glm::quat(0.9999523f, 0, 0, -0.009773729f), glm::quat(1, 0, 0, 0),
                                glm::quat(0.9999452f, 0, 0, 0.01047177f)};

// Without a dialog manager the win counts as time mode, both when records are stored and when they
// are read back.
LIMIT Mode() { return DialogLoader::_instance ? DialogLoader::_instance->mode : LIMIT::time; }
}  // namespace

void GameWin::fields(Fields& f) {
    f("txtScore", txtScore);
    f("txtUsedArrow", txtUsedArrow);
    f("txtGems", txtGems);
    f("stars", stars);
    f("txtRecord", txtRecord);
    f("newBest", newBest);
}

// Can run again whenever the dialog is re-enabled; recorded_ keeps the gems from being paid a
// second time.
void GameWin::OnEnable() {
    if (recorded_) return;
    recorded_ = true;
    if (SoundManager* sm = SoundManager::_instance; sm && sm->alertStarted) sm->timeAlert(false);
    LevelManager* lm = LevelManager::_instance;
    int level = MapManager::currentlevel;
    LevelResult result;
    {
        // The win's level, stars and gems are stored together, before anything tells of the win.
        PlayerPrefs::Batch win;
        PlayerPrefs::SetInt(PrefKeys::currentlevel, level);
        // With no level manager there is nothing to rate, so only the level number is stored and
        // the reward and news keep their empty defaults.
        if (!lm) return;
        // Must run before the star comparison below, because it is what sets starcount.
        result = giveStars();
        reward_ = result.reward;
        std::string starKey = PrefKeys::levelStar(level);
        // Stored stars only go up: a win with 3 over a saved 2 writes 3, while a win with 1 leaves
        // the 2.
        if (LevelMap::SavedStars(level) < lm->starcount) PlayerPrefs::SetInt(starKey, lm->starcount);
        GemController::Gems = result.PaidInto(PlayerPrefs::GetInt(PrefKeys::gems));
        PlayerPrefs::SetInt(PrefKeys::gems, GemController::Gems);
    }
    // The score is rounded to the nearest whole number, so 149.6 is stored as 150, the same
    // rounding Start uses for the label.
    news_ = Records::Store(level, Mode(), {int(std::lround(lm->Score)), lm->totalUsedArrowInLevel,
                                           Records::WholeSeconds(lm->playSeconds)});
    Log::Info("Level " + std::to_string(level) + " won: " + std::to_string(lm->starcount) + " stars, " +
              std::to_string(result.reward) + " gems");
    if (AnalyticsController::_instance)
        AnalyticsController::_instance->AnalyticsLevelUp(level, lm->starcount, lm->totalUsedArrowInLevel);
}

// Rates with usedArrow against the level's initial target and limit, whereas the records and
// analytics take totalUsedArrowInLevel. Dereferences the level manager unchecked, so the caller
// tests it first.
LevelResult GameWin::giveStars() {
    LevelManager* lm = LevelManager::_instance;
    LevelResult result = LevelResult::Of({.centreHits = lm->centerThroughCount,
                                          .target = lm->init_targetArrow,
                                          .usedArrows = lm->usedArrow,
                                          .limit = lm->init_AvailableArrow,
                                          .gems = lm->gem});
    lm->starcount = result.stars;
    return result;
}

void GameWin::Start() {
    AdsController* ads = AdsController::_instance;
    Log::Info(std::string("Interstitial Load : ") + (ads && ads->interstitialLoaded() ? "True" : "False"));
    if (LevelManager* lm = LevelManager::_instance) {
        if (txtScore) txtScore->text = std::to_string(std::lround(lm->Score));
        if (txtUsedArrow) txtUsedArrow->text = std::to_string(lm->usedArrow);
    }
    if (txtGems) txtGems->text = "+" + std::to_string(reward_);
    if (newBest) newBest->SetActive(news_.any());
    // Read after OnEnable has stored the win, so a record just set already appears in this text.
    if (txtRecord) txtRecord->text = "Best: " + Records::Describe(Records::Read(MapManager::currentlevel, Mode()));
    if (Bow::_instance) Bow::_instance->resetBow();
    StartRoutine(waitToScaledDialog());
}

// The win sound plays at 0.4 s and the first star starts at 0.7 s. Stars follow 0.4 s apart while
// each tween takes 0.5 s, so neighbours overlap by 0.1 s. With three stars the music returns at
// about 2.1 s.
Routine GameWin::waitToScaledDialog() {
    if (MusicManager::_instance) StartRoutine(MusicManager::_instance->adjustBGmusic(true));
    co_await Wait(0.4f);
    if (SoundManager::_instance) SoundManager::_instance->OnLevelWin();
    co_await Wait(0.3f);
    // Checked again because the alert may have started since OnEnable stopped it.
    if (SoundManager* sm = SoundManager::_instance; sm && sm->alertStarted) sm->timeAlert(false);
    int count = LevelManager::_instance ? LevelManager::_instance->starcount : 0;
    // Bounded by the stars earned, the images assigned and the three entries of kStarTilt. An
    // empty slot still gets its sound and its pause.
    for (int i = 0; i < count && i < int(stars.size()) && i < 3; ++i) {
        if (GameObject* star = stars[size_t(i)]) {
            DOLocalMove(star->transform(), glm::vec3(0), 0.5f);
            DOScale(star->transform(), 1.0f, 0.5f);
            DOLocalRotateQuaternion(star->transform(), kStarTilt[i], 0.5f);
        }
        if (SoundManager::_instance) SoundManager::_instance->OnGetStar(i + 1);
        co_await Wait(0.4f);
    }
    co_await Wait(0.2f);
    if (MusicManager::_instance) StartRoutine(MusicManager::_instance->adjustBGmusic(false));
}

// Left before the stars were done (restart, next), the ducked music would stay down for the rest
// of the run: bring it back on the music player's own clock.
void GameWin::OnDestroy() {
    if (MusicManager* mm = MusicManager::_instance) mm->StartRoutine(mm->adjustBGmusic(false));
}

void GameWin::btn_Next() { leaveThroughAd(true); }

void GameWin::btn_BackAndClose() { leaveThroughAd(false); }

// leaving_ is not set here but in waitToClose, so a press that only shows an ad does not lock the
// buttons.
void GameWin::leaveThroughAd(bool toNext) {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (leaving_) return;
    AdsController* ads = AdsController::_instance;
    if (ads && ads->interstitialLoaded()) {
        // The ads controller runs the closing when the ad closes. Until then the buttons still
        // work: an ad that never reports its end must not hold the player here.
        gamewinInterstitial = true;
        // Stored before the ad is shown, so the destination is ready whenever the ad closes.
        // Pressing the other button meanwhile overwrites it.
        next = toNext;
        ads->ShowInterstitial();
        // Asks for the following interstitial right away, so that one can be ready for a later
        // win.
        ads->RequestInterstitial();
        return;
    }
    next = toNext;
    StartRoutine(waitToClose(toNext ? 0 : 2));
}

// A replay skips the interstitial and goes straight to the closing routine.
void GameWin::btn_Restart() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (leaving_) return;
    StartRoutine(waitToClose(1));
}

Routine GameWin::waitToClose(int val) {
    leaving_ = true;
    // The ads controller may own this routine: the dialog can be gone when a wait ends.
    Ref<GameObject> self(&gameObject());
    LevelManager* lm = LevelManager::_instance;
    // Clears the attempt's counters for the next play. The win is already stored and the labels
    // hold their own text, so neither changes.
    if (lm) {
        lm->usedArrow = 0;
        lm->Score = 0;
        lm->centerThroughCount = lm->missThroughCount = lm->rightThroughCount = 0;
        lm->totalUsedArrowInLevel = 0;
    }
    DialogLoader* dl = DialogLoader::_instance;
    if (val == 0) {
        MapManager::currentlevel += 1;
        // Past the last level there is no scene to load. The under-construction dialog opens
        // instead, and closing that one leads to the map.
        if (MapManager::currentlevel > SceneList::kLevelCount) {
            if (dl) dl->Dialod_UnderConstruction();
            Destroy(&gameObject());
            co_return;
        }
        DialogLook::Close(&gameObject(), 0.1f);
        co_await Wait(0.1f);
        if (!self) co_return;
        if (LevelManager::_instance) LevelManager::_instance->isAnyDialog = false;
        Log::Info("WIN Next Button : " + std::to_string(MapManager::currentlevel));
        // Fetched again because the manager could have changed during the wait.
        dl = DialogLoader::_instance;
        if (dl) {
            // Level scenes are named by their number: after winning level 7 the loading dialog is
            // given "8".
            dl->SceneName = std::to_string(MapManager::currentlevel);
            dl->Dialog_Loading();
        }
        Destroy(&gameObject());
    } else if (val == 1) {
        // Restart has no closing animation: the hold on the bow is released and the loading dialog
        // opens in the same step, with currentlevel unchanged.
        if (lm) lm->isAnyDialog = false;
        Log::Info("WIN Restart button : " + std::to_string(MapManager::currentlevel));
        if (dl) {
            dl->SceneName = std::to_string(MapManager::currentlevel);
            dl->Dialog_Loading();
        }
        Destroy(&gameObject());
    } else if (val == 2) {
        DialogLook::Close(&gameObject(), 0.3f);
        co_await Wait(0.3f);
        if (!self) co_return;
        DialogLoader::LoadSceneOrFallback("Map");
    }
}
