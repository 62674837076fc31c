#include "dialogs/DialogLoader.h"

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/UIManager.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"

using namespace engine;

DialogLoader* DialogLoader::_instance = nullptr;
LIMIT DialogLoader::startMode = LIMIT::time;

namespace {
Image* BackdropOf(GameObject* obj) { return obj ? obj->GetComponent<Image>() : nullptr; }
GameObject* PanelOf(GameObject* obj) {
    Transform* t = obj ? obj->transform().GetChild(0) : nullptr;
    return t ? &t->gameObject() : nullptr;
}
void FadeBackdrop(Image* img, float from, float to, float time) {
    if (!img) return;
    img->color = Color(0, 0, 0, from);
    To(*img, [img] { return img->color; }, [img](Color c) { img->color = c; }, Color(0, 0, 0, to), time);
}
}  // namespace

void DialogLoader::Awake() { mode = startMode; }

void DialogLoader::Start() {
    if (_instance && _instance != this) {
        duplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(&gameObject());
}

void DialogLoader::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

bool DialogLoader::InLevelScene() {
    const std::string& n = SceneManager::GetActiveScene().name;
    return n != "Home" && n != "Map" && n != "Practice";
}

GameObject* DialogLoader::hudObject() {
    UIManager* ui = GameObject::FindObjectOfType<UIManager>();
    return ui ? &ui->gameObject() : nullptr;
}

GameObject* DialogLoader::openDialog(const char* templatePath, const char* name, GameObject* parent,
                                     const glm::vec3& pos, bool levelFlag) {
    if (levelFlag && LevelManager::_instance) LevelManager::_instance->isAnyDialog = true;
    if (!parent) {
        Log::Error(std::string("No place to open ") + templatePath + " in scene \"" +
                   SceneManager::GetActiveScene().name + "\"");
        return nullptr;
    }
    GameObject* obj = Instantiate(templatePath, &parent->transform());
    if (!obj) return nullptr;
    if (name) obj->name = name;
    obj->transform().SetLocalPosition(pos);
    return obj;
}

void DialogLoader::dialogScalePos(GameObject* obj) { hudScalePos(obj, 1.0f, 0.4f); }

void DialogLoader::hudScalePos(GameObject* obj, float panelScale, float panelTime) {
    if (!obj) return;
    if (auto* rt = obj->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(10, 10);
    obj->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    obj->transform().SetLocalScale(glm::vec3(1));
    FadeBackdrop(BackdropOf(obj), 0.0f, 0.9f, 0.3f);
    if (GameObject* panel = PanelOf(obj)) {
        panel->transform().SetLocalScale(glm::vec3(0));
        DOScale(panel->transform(), panelScale, panelTime);
    }
}

void DialogLoader::Dialod_LevelExit() {
    dialogScalePos(openDialog("Dialog/LevelExit", "LevelExit", hudObject(), glm::vec3(0), true));
}

void DialogLoader::Dialod_Setting() {
    const std::string& scene = SceneManager::GetActiveScene().name;
    if (scene == "Home") {
        GameObject* canvas = GameObject::Find("Canvas");
        dialogScalePos(openDialog("Dialog/Setting", "Setting", canvas, glm::vec3(0), true));
    } else if (scene == "Map") {
        // The map root comes with the level map.
        dialogScalePos(openDialog("Dialog/Setting", "Setting", GameObject::Find("Map"), glm::vec3(0), true));
    } else {
        hudScalePos(openDialog("Dialog/Setting", "Setting", hudObject(), glm::vec3(0, 0, -258), true), 0.5f, 0.3f);
    }
}

namespace {
// While a build lacks the end-of-level dialogs, the player still learns how the level ended.
void ShowEndNotice(GameObject* hud, const std::string& text) {
    if (!hud) return;
    if (GameObject* msg = Instantiate("Gameplay/LevelMessage", &hud->transform()))
        if (auto* label = msg->GetComponentInChildren<Text>()) label->text = text;
}
}  // namespace

void DialogLoader::Dialod_GameWin() {
    Log::Info("Opening the level won dialog");
    GameObject* dialog = openDialog("Dialog/GameWin", nullptr, hudObject(), glm::vec3(0, 0, -210), true);
    if (!dialog) ShowEndNotice(hudObject(), "Level complete!");
    hudScalePos(dialog, 1.5f, 0.4f);
}

void DialogLoader::Dialod_GameOver() {
    Log::Info("Opening the game over dialog");
    GameObject* dialog = openDialog("Dialog/GameOver", nullptr, hudObject(), glm::vec3(0, 0, -210), true);
    if (!dialog) ShowEndNotice(hudObject(), "Out of arrows or time");
    hudScalePos(dialog, 1.5f, 0.4f);
}

void DialogLoader::Dialod_UnderConstruction() {
    hudScalePos(openDialog("Dialog/UnderConstruction", "UnderConstruction", hudObject(), glm::vec3(0, 0, -210), true),
                0.4f, 0.4f);
}

void DialogLoader::Dialog_Loading() {
    const std::string& scene = SceneManager::GetActiveScene().name;
    GameObject* parent = nullptr;
    glm::vec2 size(0);
    glm::vec3 pos(0);
    float panelScale = 1;
    bool keepPanel = false;
    if (scene == "Map") {
        parent = GameObject::Find("Map");
        size = {1200, 600};
        keepPanel = true;
    } else if (scene == "Home" || scene == "Practice") {
        parent = GameObject::Find("Canvas");
    } else {
        parent = hudObject();
        size = {450, 200};
        pos = {0, 0, -210};
        panelScale = 0.6f;
    }
    GameObject* obj = openDialog("Dialog/loading", nullptr, parent, pos, false);
    if (!obj) return;
    if (auto* rt = obj->GetComponent<RectTransform>()) rt->sizeDelta = size;
    obj->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    obj->transform().SetLocalScale(glm::vec3(1));
    if (!keepPanel)
        if (GameObject* panel = PanelOf(obj)) panel->transform().SetLocalScale(glm::vec3(panelScale));
}

Routine DialogLoader::Dialod_Preplay(int lvlNum) {
    Ref<GameObject> banner(Instantiate("Dialog/PreplayPanel"));
    if (LevelManager::_instance) LevelManager::_instance->isAnyDialog = true;
    if (banner) {
        if (GameObject* hud = hudObject()) banner->transform().SetParent(&hud->transform(), false);
        if (auto* rt = banner->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(0);
        banner->transform().SetLocalPosition(glm::vec3(0));
        banner->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        banner->transform().SetLocalScale(glm::vec3(1));
        if (Transform* second = banner->transform().GetChild(1))
            if (auto* label = second->gameObject().GetComponentInChildren<Text>()) label->text = std::to_string(lvlNum);
        Animation* anim = banner->GetComponent<Animation>();
        while (banner && anim && anim->isPlaying()) co_await NextFrame();
    }
    if (LevelManager::_instance) LevelManager::_instance->isAnyDialog = false;
    if (mode == LIMIT::time) startTimer(true);

    Bow* bow = Bow::_instance;
    Ref<GameObject> cam(bow ? bow->mainCam : nullptr);
    while (cam) {
        Animation* camAnim = cam->GetComponent<Animation>();
        if (!camAnim || !camAnim->isPlaying()) break;
        co_await NextFrame();
    }
    bow = Bow::_instance;
    if (bow && cam) {
        bow->init_CameraPos = cam->transform().position();
        bow->resetBow();
        Bow::_gameStatus = GameStatus::GenratedArrow;
        StartRoutine(bow->GenerateArrow());
    }
    if (LevelManager::_instance)
        Log::Info("Level start " + std::to_string(MapManager::currentlevel) + " arrows " +
                  std::to_string(LevelManager::_instance->init_AvailableArrow) + " target " +
                  std::to_string(LevelManager::_instance->init_targetArrow));
    if (banner) Destroy(banner.get());
}

void DialogLoader::startTimer(bool start) {
    if (mode == LIMIT::arcade) return;
    if (start) {
        if (!LevelManager::_instance || LevelManager::_instance->Limit <= 0) return;
        CancelInvoke("decreaseLimit");
        InvokeRepeating("decreaseLimit", 0.0f, 1.0f, [this] { decreaseLimit(); });
    } else {
        CancelInvoke("decreaseLimit");
    }
}

void DialogLoader::decreaseLimit() {
    LevelManager* lm = LevelManager::_instance;
    if (mode == LIMIT::arcade || !lm || lm->Limit <= 0) return;
    lm->Limit -= 1;
    if (UIManager::_instance) UIManager::_instance->setAvailableArrow(lm->Limit);
    if (lm->Limit == 0 && Bow::_gameStatus != GameStatus::ShootArrow) {
        startTimer(false);
        Bow::_gameStatus = GameStatus::gameOver;
        Log::Info("Time is up");
        if (Bow* bow = Bow::_instance; bow && bow->currentArrow) {
            if (auto* arrow = bow->currentArrow->GetComponent<bollet>(); arrow && arrow->reticalPointer)
                Destroy(arrow->reticalPointer);
            Destroy(bow->currentArrow);
            bow->currentArrow = nullptr;
        }
        Dialod_GameOver();
    }
}

std::string DialogLoader::timeString(int value) {
    int m = value / 60;
    int s = value % 60;
    std::string minutes = (value < 600 ? "0" : "") + std::to_string(m);
    std::string seconds = (s <= 9 ? "0" : "") + std::to_string(s);
    return minutes + ":" + seconds;
}

Routine DialogLoader::loadBonus_100Score() {
    GameObject* hud = hudObject();
    Transform* first = hud ? hud->transform().GetChild(0) : nullptr;
    Ref<GameObject> badge(Instantiate("Effects/bonusScore", first));
    if (!badge) co_return;
    if (auto* rt = badge->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(55, 32);
    badge->transform().SetLocalPosition(glm::vec3(0));
    badge->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    badge->transform().SetLocalScale(glm::vec3(0));
    DOScale(badge->transform(), 2.0f, 0.7f);
    DOLocalMove(badge->transform(), glm::vec3(0, 150, 0), 1.0f);
    co_await Wait(1.4f);
    if (!badge) co_return;
    if (auto* img = badge->GetComponent<Image>())
        To(*img, [img] { return img->color; }, [img](Color c) { img->color = c; }, Color(1, 1, 1, 0), 1.0f);
    if (Transform* c0 = badge->transform().GetChild(0))
        if (auto* label = c0->gameObject().GetComponent<Text>())
            To(*label, [label] { return label->color; }, [label](Color c) { label->color = c; },
               Color(0.4509804f, 0.2588235f, 0.098f, 0.0f), 1.0f);
}
