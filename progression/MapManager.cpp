#include "progression/MapManager.h"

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

using namespace engine;

MapManager* MapManager::_instance = nullptr;
int MapManager::currentlevel = 1;

void MapManager::fields(Fields& f) {
    f("Map", Map);
    f("GemCounter", GemCounter);
}

void MapManager::Awake() {
    _instance = this;
    if (!PlayerPrefs::HasKey(PrefKeys::currentlevel)) PlayerPrefs::SetInt(PrefKeys::currentlevel, 0);
    currentlevel = PlayerPrefs::GetInt(PrefKeys::currentlevel);
    isShopFromPattern = isPatternFromInfo = false;
}

void MapManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void MapManager::OnEnable() {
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
        int at = PlayerPrefs::GetInt(PrefKeys::lastplayedlevel, 1);
        map->PlaceMarker(map->FindLevel(at) ? at : 1);
    };
    refresh();
    int highest = 1;
    for (MapLevel* node : map->levels())
        if (!node->IsLocked && node->Number > highest) highest = node->Number;
    // Each completion opens the next level before it is completed in turn.
    for (int i = highest; i <= PlayerPrefs::GetInt(PrefKeys::currentlevel); ++i)
        map->CompleteLevel(i, PlayerPrefs::GetInt(PrefKeys::levelStar(i)));
    for (int j = 1; j < highest; ++j) {
        MapLevel* node = map->FindLevel(j);
        int saved = PlayerPrefs::GetInt(PrefKeys::levelStar(j));
        if (node && node->StarsCount < saved) map->CompleteLevel(j, saved);
    }
    refresh();
}

void MapManager::OnLevelSelected(int level) {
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
    auto closeThen = [](GameObject* obj) { DialogLook::Close(obj, 0.3f); };
    if (GameObject* info = GameObject::Find("LevelInfoDialog")) {
        Ref<GameObject> d(info);
        closeThen(info);
        co_await Wait(0.3f);
        if (d) Destroy(d.get());
    } else if (GameObject* shop = GameObject::Find("ShopDialog")) {
        Ref<GameObject> d(shop);
        if (isShopFromPattern) {
            isShopFromPattern = false;
            if (dl) dl->Dialod_BowPattern();
        }
        closeThen(shop);
        co_await Wait(0.3f);
        if (d) Destroy(d.get());
    } else if (Transform* conf = GameObject::Find("BowPatternDialog")
                                     ? GameObject::Find("BowPatternDialog")->transform().Find("conformation")
                                     : nullptr;
               conf && conf->gameObject().activeSelf()) {
        Ref<GameObject> d(&conf->gameObject());
        closeThen(&conf->gameObject());
        co_await Wait(0.3f);
        if (d) d->SetActive(false);
    } else if (GameObject* pattern = GameObject::Find("BowPatternDialog")) {
        Ref<GameObject> d(pattern);
        if (isPatternFromInfo) {
            isPatternFromInfo = false;
            if (dl) dl->Dialod_LevelInfo();
        }
        closeThen(pattern);
        co_await Wait(0.3f);
        if (d) Destroy(d.get());
    } else if (GameObject* gems = GameObject::Find("GemNotEnughDialog")) {
        Ref<GameObject> d(gems);
        if (isShopFromPattern) {
            isShopFromPattern = false;
            if (dl) dl->Dialod_BowPattern();
        }
        closeThen(gems);
        co_await Wait(0.3f);
        if (d) Destroy(d.get());
    } else if (GameObject* net = GameObject::Find("network")) {
        Destroy(net);
    } else if (GameObject* setting = GameObject::Find("Setting")) {
        Destroy(setting);
    } else {
        DialogLoader::LoadSceneOrFallback("Home");
    }
}

void MapManager::OnBack() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    DialogLoader::LoadSceneOrFallback("Home");
}

void MapManager::OnSetting() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance) DialogLoader::_instance->Dialod_Setting();
}

void MapManager::OnShop() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance) DialogLoader::_instance->Dialod_Shop();
}
