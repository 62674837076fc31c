/*
 * Shows which bow patterns are selected, owned or locked, and lets one be chosen or bought. The
 * PlayerPrefs keys for ownership, selection and gems hold the state; look() only paints a panel to
 * match. SelectPattern switches to an owned pattern at once, and for an unowned one opens either
 * the confirmation or the not-enough-gems dialog. unLockBow then completes the purchase of the
 * number SelectPattern left in currentPanel, so it relies on that call and on its balance check.
 * closing_ keeps the closing routine from being started twice.
 */
#include "progression/BowPattern.h"

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/GemController.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"

using namespace engine;

namespace {
enum Look { kSelected = 0, kOwned = 1, kLocked = 2 };
// Bounds the selection repair only; the loops that repaint the panels go by the child count of
// content.
constexpr int kPatterns = 5;  // "pattern1" ... "pattern5"
bool Owned(int n) { return PlayerPrefs::GetInt(PrefKeys::pattern(n)) == 1; }
}  // namespace

void BowPattern::fields(Fields& f) {
    f("content", content);
    f("conformarionDialog", conformarionDialog);
    f("conformationtxt", conformationtxt);
    f("prices", prices);
}

void BowPattern::OnEnable() {
    // The repair comes first so that the repaint reads the corrected selection keys.
    dropUnownedSelection();
    LockUnlockPattern();
}

// A pattern selected but never bought (a store edited or cut short) would show as "Selected",
// could be neither bought nor cleared, and would stay selected beside the next choice: the
// selection goes back to pattern 1, owned from the first launch.
void BowPattern::dropUnownedSelection() {
    bool unowned = false;
    for (int n = 1; n <= kPatterns; ++n)
        unowned = unowned || (PlayerPrefs::GetInt(PrefKeys::selectedpattern(n)) == 1 && !Owned(n));
    if (!unowned) return;
    // All five keys are rewritten, so an owned selection goes too: with 3 owned and selected and 4
    // selected but unowned, only pattern 1 is selected afterwards.
    for (int n = 1; n <= kPatterns; ++n) PlayerPrefs::SetInt(PrefKeys::selectedpattern(n), n == 1 ? 1 : 0);
}

GameObject* BowPattern::panel(int n) const {
    // Patterns count from 1 and children from 0, so pattern 3 is child 2. Without content the
    // result is null, and look() then paints nothing.
    Transform* t = content ? content->transform().GetChild(size_t(n - 1)) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// With five prices, n = 5 reads prices[4], while 0 and 6 give -1. A price of 0 is still a price,
// which is why the missing one is negative.
int BowPattern::price(int n) const { return n >= 1 && n <= int(prices.size()) ? prices[size_t(n - 1)] : -1; }

void BowPattern::look(int n, int kind) {
    GameObject* p = panel(n);
    if (!p) return;
    Transform* play = p->transform().Find("play");
    Transform* label = p->transform().Find("play/txtLabel");
    Transform* lock = p->transform().Find("lock");
    // A locked panel matches neither test, so its label keeps the text it already has.
    if (Text* text = label ? label->gameObject().GetComponent<Text>() : nullptr) {
        if (kind == kSelected) text->text = "Selected";
        if (kind == kOwned) text->text = "Select";
    }
    if (Image* img = play ? play->gameObject().GetComponent<Image>() : nullptr)
        img->color = Color(1, 1, 1, kind == kSelected ? 1.0f : 0.33f);
    // The same call also hides the overlay, which is how a pattern loses its lock after being
    // bought.
    if (lock) lock->gameObject().SetActive(kind == kLocked);
}

void BowPattern::LockUnlockPattern() {
    int count = content ? int(content->transform().childCount()) : 0;
    for (int n = 1; n <= count; ++n) {
        if (PlayerPrefs::GetInt(PrefKeys::selectedpattern(n)) == 1)
            look(n, kSelected);
        else if (Owned(n))
            look(n, kOwned);
        else
            look(n, kLocked);
    }
}

void BowPattern::SelectPattern(int patternNumber) {
    // Set before any check, because unLockBow takes no argument and buys whatever number stands
    // here.
    currentPanel = patternNumber;
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (!Owned(patternNumber)) {
        int cost = price(patternNumber);
        // An unpriced pattern must stop here: unLockBow would count its missing price as 0 and
        // give it away.
        if (cost < 0) {
            Log::Error("Bow pattern " + std::to_string(patternNumber) + " has no price");
            return;
        }
        // A balance equal to the price is enough: 50 gems reach the confirmation for a price of
        // 50, 49 do not.
        if (PlayerPrefs::GetInt(PrefKeys::gems) < cost) {
            if (MapManager::_instance) MapManager::_instance->isShopFromPattern = true;
            if (DialogLoader::_instance) DialogLoader::_instance->Dialog_GemNotEnugh();
            // A further tap during the closing look must not start a second closeWait on the same
            // object.
            if (!closing_) {
                closing_ = true;
                StartRoutine(closeWait());
            }
            return;
        }
        if (!conformarionDialog) return;
        conformarionDialog->SetActive(true);
        if (conformationtxt)
            conformationtxt->text = "It require " + std::to_string(cost) + " coins.\nare you want to unlock bow ?";
        // The dialog's root stands at full scale while its backdrop fades in; only the inner box
        // grows, from 0 to 1 in 0.3 seconds.
        conformarionDialog->transform().SetLocalScale(glm::vec3(1));
        DialogLook::FadeBackdrop(conformarionDialog, 0.0f, 0.87f, 0.3f);
        if (GameObject* box = DialogLook::Panel(conformarionDialog)) {
            box->transform().SetLocalScale(glm::vec3(0));
            DOScale(box->transform(), 1.0f, 0.3f);
        }
        return;
    }
    int count = content ? int(content->transform().childCount()) : 0;
    PlayerPrefs::Batch selection;  // one pattern stays selected whatever cuts the writes short
    for (int i = 1; i <= count; ++i) {
        if (!Owned(i)) {
            look(i, kLocked);
            continue;
        }
        look(i, i == patternNumber ? kSelected : kOwned);
        PlayerPrefs::SetInt(PrefKeys::selectedpattern(i), i == patternNumber ? 1 : 0);
    }
}

void BowPattern::unLockBow() {
    if (conformarionDialog) conformarionDialog->SetActive(false);
    int cost = price(currentPanel);
    PlayerPrefs::Batch purchase;  // the pattern, its price and the selection are stored together
    PlayerPrefs::SetInt(PrefKeys::pattern(currentPanel), 1);
    // The price is added as a negative quantity: 120 gems and a price of 50 leave 70. The balance
    // is read from the store again, not taken from Gems.
    GemController::Gems = GemController::SaturatedSum(PlayerPrefs::GetInt(PrefKeys::gems), -(cost < 0 ? 0 : cost));
    PlayerPrefs::SetInt(PrefKeys::gems, GemController::Gems);
    if (MapManager* map = MapManager::_instance; map && map->GemCounter)
        map->GemCounter->text = std::to_string(GemController::Gems);
    int count = content ? int(content->transform().childCount()) : 0;
    // Buying pattern 4 while 1 and 2 are owned stores 1 for 4 and 0 for 1 and 2, and paints 3 and
    // 5 as locked.
    for (int i = 1; i <= count; ++i) {
        if (i == currentPanel) {
            look(i, kSelected);
            PlayerPrefs::SetInt(PrefKeys::selectedpattern(i), 1);
        } else if (Owned(i)) {
            PlayerPrefs::SetInt(PrefKeys::selectedpattern(i), 0);
            look(i, kOwned);
        } else {
            look(i, kLocked);
        }
    }
}

// Nothing is stored while the confirmation is open, so hiding it is all a refusal takes.
void BowPattern::No() {
    if (conformarionDialog) conformarionDialog->SetActive(false);
}

void BowPattern::Close() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    // Taps during the closing look still sound, but neither reopen the level info nor start
    // another closing.
    if (closing_) return;
    if (MapManager* map = MapManager::_instance; map && map->isPatternFromInfo) {
        // Cleared as it is used, so that a later closing does not bring up the level info again.
        map->isPatternFromInfo = false;
        if (DialogLoader::_instance) DialogLoader::_instance->Dialod_LevelInfo();
    }
    closing_ = true;
    StartRoutine(closeWait());
}

Routine BowPattern::closeWait() {
    // The wait is as long as the closing look, so the object lives until the look has ended.
    DialogLook::Close(&gameObject(), 0.3f);
    co_await Wait(0.3f);
    Destroy(&gameObject());
}

void BowPattern::Play() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    Log::Info("BOW Pattern Pay button : " + std::to_string(MapManager::currentlevel));
    if (DialogLoader::_instance) {
        // The name must be in place before the loading dialog opens: Loadingbar reads it in Start
        // and gives up on an empty one.
        DialogLoader::_instance->SceneName = std::to_string(MapManager::currentlevel);
        DialogLoader::_instance->Dialog_Loading();
    }
    Destroy(&gameObject());
}
