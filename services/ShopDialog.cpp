#include "services/ShopDialog.h"

#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "gameplay/LevelManager.h"

using namespace engine;

void ShopDialog::fields(Fields& f) { f("nextAdsTimeInSec", nextAdsTimeInSec); }

void ShopDialog::close() {
    if (closing_) return;
    closing_ = true;
    StartRoutine(closeWait());
}

Routine ShopDialog::closeWait() {
    DialogLook::Close(&gameObject(), 0.3f);
    co_await Wait(0.3f);
    // Opened over a lost level, closing the shop hands the player back to the game over dialog.
    if (LevelManager* lm = LevelManager::_instance) {
        lm->isAnyDialog = false;
        if (lm->isGameOver && DialogLoader::_instance) DialogLoader::_instance->Dialod_GameOver();
    }
    Destroy(&gameObject());
}
