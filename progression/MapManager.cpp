/*
 * Runs the map scene: brings the map's stars up to date, opens dialogs and handles leaving. Awake
 * loads the selected level from the store, OnEnable subscribes to the map's selections, and Start
 * copies the stars over and places the marker. A tapped level arrives in OnLevelSelected, which
 * records it in the static currentlevel and opens the level card. The two "from" flags remember
 * which dialog sent the player on, and the back key uses them to return there.
 */
#include "progression/MapManager.h"

#include <algorithm>
#include <functional>

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/ui/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/GemController.h"
#include "progression/LevelMap.h"
#include "progression/MapLevel.h"
#include "progression/PrefKeys.h"
#include "progression/SceneList.h"

using namespace engine;

MapManager* MapManager::_instance = nullptr;
int MapManager::currentlevel = 1;

void MapManager::fields(Fields& f) {
    f("Map", Map);
    f("GemCounter", GemCounter);
}

void MapManager::Awake() {
    _instance = this;
    if (!PlayerPrefs::HasKey(PrefKeys::currentlevel)) PlayerPrefs::SetInt(PrefKeys::currentlevel, PrefKeys::currentlevel.absent);
    // Must follow the first-time store above. On a new store this gives 0, not the static's
    // initial 1, until a level is selected.
    currentlevel = PlayerPrefs::GetInt(PrefKeys::currentlevel);
    isShopFromPattern = isPatternFromInfo = false;
}

void MapManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void MapManager::OnEnable() {
    // subscription_ is 0 while not subscribed, so enabling twice does not deliver a selection
    // twice; OnDisable puts it back to 0 so that the next enable subscribes again.
    if (LevelMap* map = GetComponent<LevelMap>(); map && !subscription_)
        subscription_ = map->Subscribe([this](int level) { OnLevelSelected(level); });
}

void MapManager::OnDisable() {
    if (LevelMap* map = GetComponent<LevelMap>(); map && subscription_) map->Unsubscribe(subscription_);
    subscription_ = 0;
}

void MapManager::Start() {
    GemController::SetGemValue();
    syncStars();
}

void MapManager::syncStars() {
    LevelMap* map = GetComponent<LevelMap>();
    if (!map || map->levels().empty()) return;
    auto refresh = [map] {
        map->RefreshAll();
        int at = PrefKeys::Read(PrefKeys::lastplayedlevel);
        map->PlaceMarker(map->FindLevel(at) ? at : 1);
    };
    // Brings IsLocked and StarsCount of the nodes up to date, since both loops below decide by
    // them.
    refresh();
    // Both start at 1, so level 1 counts as open even if no node says so.
    int highest = 1, last = 1;
    for (MapLevel* node : map->levels()) {
        if (!node->IsLocked && node->Number > highest) highest = node->Number;
        last = std::max(last, node->Number);
    }
    // Each completion opens the next level before it is completed in turn. No level past the
    // map's last node can be completed, whatever the store says was won last.
    for (int i = highest; i <= std::min(last, PlayerPrefs::GetInt(PrefKeys::currentlevel)); ++i)
        map->CompleteLevel(i, PlayerPrefs::GetInt(PrefKeys::levelStar(i)));
    // Levels below the highest open one are skipped by the loop above, so better stars won there
    // on a replay are carried over here. Equal or lower saved stars change nothing.
    for (int j = 1; j < highest; ++j) {
        MapLevel* node = map->FindLevel(j);
        int saved = PlayerPrefs::GetInt(PrefKeys::levelStar(j));
        if (node && node->StarsCount < saved) map->CompleteLevel(j, saved);
    }
    refresh();
    // Back from a win the marker walks on to the level that win opened, the one to play next.
    int played = PlayerPrefs::GetInt(PrefKeys::lastplayedlevel, 1);
    // If level 7 was played and won last, both keys hold 7 and the marker walks to 8. After then
    // losing level 8, the last played is 8 but the last won is still 7, so the marker stays on 8.
    if (map->markerLevel() == played && PlayerPrefs::GetInt(PrefKeys::currentlevel) == played &&
        map->FindLevel(played + 1) && !LevelMap::IsLocked(played + 1))
        map->WalkMarker(played + 1);
}

void MapManager::OnLevelSelected(int level) {
    // A tap on a node behind an open dialog must not change the selected level or stack a second
    // card.
    if (GameObject::Find("LevelInfoDialog") || GameObject::FindWithTag("dialog")) return;
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    currentlevel = level;
    if (DialogLoader::_instance) DialogLoader::_instance->Dialod_LevelInfo();
}

void MapManager::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) StartRoutine(backKey());
}

Routine MapManager::backKey() {
    DialogLoader* dl = DialogLoader::_instance;
    // The open dialog a press acts on, first match in this order: what happens at once, whether
    // it closes with the standard look, and what becomes of it 0.3 s later.
    enum class After { Destroy, Hide, Nothing };
    GameObject* target = nullptr;
    std::function<void()> now;
    bool animate = true;
    After after = After::Destroy;
    auto reopenPatterns = [this] { backToPatterns(); };
    GameObject* patterns = GameObject::Find("BowPatternDialog");
    Transform* confirm = patterns ? patterns->transform().Find("conformation") : nullptr;
    // The branch is empty because the defaults already fit: close with the standard look, then
    // destroy.
    if ((target = GameObject::Find("LevelInfoDialog"))) {
    } else if ((target = GameObject::Find("ShopDialog"))) {
        // Tested before the pattern dialog's confirmation, which lies inside that dialog: the
        // press closes the confirmation first and leaves the patterns open.
        now = reopenPatterns;
    } else if (confirm && confirm->gameObject().activeInHierarchy()) {
        target = &confirm->gameObject();
        after = After::Hide;
    } else if ((target = patterns)) {
        now = [this, dl] {
            if (!isPatternFromInfo) return;
            isPatternFromInfo = false;
            if (dl) dl->Dialod_LevelInfo();
        };
    } else if ((target = GameObject::Find("GemNotEnughDialog"))) {
        now = reopenPatterns;
    } else if ((target = GameObject::Find("network")) || (target = GameObject::Find("Setting"))) {
        animate = false;
        after = After::Nothing;
        now = [target] { Destroy(target); };
    } else {
        SceneList::LoadSceneOrFallback("Home");
        co_return;
    }
    // The dialog may be destroyed by something else during the wait, so it is held through a Ref
    // and tested again before use.
    Ref<GameObject> dialog(target);
    if (now) now();
    if (!animate) co_return;
    DialogLook::Close(target, 0.3f);
    co_await Wait(0.3f);
    if (!dialog) co_return;
    if (after == After::Destroy) Destroy(dialog.get());
    if (after == After::Hide) dialog->SetActive(false);
}

void MapManager::OnBack() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    SceneList::LoadSceneOrFallback("Home");
}

void MapManager::OnSetting() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance) DialogLoader::_instance->Dialod_Setting();
}

bool MapManager::backToPatterns() {
    if (!isShopFromPattern) return false;
    // Cleared before reopening, so the mark works once: a shop opened later from the map's own
    // button does not lead back to the patterns.
    isShopFromPattern = false;
    if (DialogLoader::_instance) DialogLoader::_instance->Dialod_BowPattern();
    return true;
}

void MapManager::OnShop() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance) DialogLoader::_instance->Dialod_Shop();
}
