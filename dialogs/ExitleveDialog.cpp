#include "dialogs/ExitleveDialog.h"

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"
#include "services/AdsController.h"

using namespace engine;

void ExitleveDialog::yes() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    DialogLoader* dl = DialogLoader::_instance;
    if (gameObject().name == "GemNotEnughDialog") {
        if (dl) dl->Dialod_Shop();
        StartRoutine(closeWait());
        return;
    }
    // Leaving the level: nothing of it is stored, and the paused countdown stays paused.
    if (!dl) return;
    dl->SceneName = "Map";
    dl->Dialog_Loading();
}

void ExitleveDialog::No() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    DialogLoader* dl = DialogLoader::_instance;
    if (gameObject().name == "GemNotEnughDialog") {
        MapManager* map = MapManager::_instance;
        LevelManager* lm = LevelManager::_instance;
        // The map is asked first. Only if it is absent or backToPatterns returns false does a lost
        // level count, and then the game over dialog comes back; GameOver sets isGameOver when the
        // gems do not cover a continue.
        if (!(map && map->backToPatterns()) && lm && lm->isGameOver) {
            lm->isAnyDialog = false;
            if (dl) dl->Dialod_GameOver();
        }
        StartRoutine(closeWait());
        return;
    }
    // Gives back the countdown the back key paused; a won or lost level has none to give back
    // (startTimer refuses it).
    if (dl && DialogLoader::InLevelScene()) dl->startTimer(true);
    Destroy(&gameObject());
}

void ExitleveDialog::chooseMode(int mode) {
    DialogLoader* dl = DialogLoader::_instance;
    if (!dl) return;
    // Kept on the DialogLoader, where GameOver and LevelInfoDialog read it later.
    dl->mode = static_cast<LIMIT>(mode);
    dl->SceneName = "Map";
    dl->Dialog_Loading();
}

void ExitleveDialog::time() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    chooseMode(int(LIMIT::time));
}
void ExitleveDialog::arcade() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    chooseMode(int(LIMIT::arcade));
}

void ExitleveDialog::close() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    DialogLoader* dl = DialogLoader::_instance;
    const std::string& name = gameObject().name;
    if (name == "UnderConstruction" && dl) {
        dl->SceneName = "Map";
        dl->Dialog_Loading();
    }
    if (name == "AdsNotLoad" && AdsController::_instance) AdsController::_instance->RequestRewardBasedVideo();
    // The branches above only add to the closing, which runs whatever the name is.
    StartRoutine(closeWait());
}

Routine ExitleveDialog::closeWait() {
    DialogLook::Close(&gameObject(), 0.3f);
    co_await Wait(0.3f);
    Destroy(&gameObject());
}

// Over a won or lost level the bow stays held: the level's end dialog holds it, not this one.
void ExitleveDialog::releaseLevel() {
    LevelManager* lm = LevelManager::_instance;
    if (gameObject().name == "LevelExit" && lm && !LevelEnded(Bow::_gameStatus)) lm->isAnyDialog = false;
}

void ExitleveDialog::OnDisable() { releaseLevel(); }
void ExitleveDialog::OnDestroy() { releaseLevel(); }
