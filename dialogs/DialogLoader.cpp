/*
 * Opens dialogs over the active scene and runs a level's opening sequence and countdown. An
 * opening method picks a parent for the scene, openDialog creates the template there and marks the
 * level as busy through LevelManager's isAnyDialog, and hudScalePos plays the opening look.
 * Dialod_Preplay starts the countdown, which ticks in decreaseLimit and can end in
 * Dialod_GameOver. One instance, held in _instance, survives scene changes, so scene objects are
 * looked up again when needed instead of being kept.
 */
#include "dialogs/DialogLoader.h"

#include "audio/SoundManager.h"

#include "dialogs/DialogLook.h"
#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/UIManager.h"
#include "gameplay/bollet.h"
#include "online/ShareLinks.h"
#include "platform/Device.h"
#include "platform/Reachability.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"
#include "progression/MapManager.h"
#include "progression/SceneList.h"
#include "services/AnalyticsController.h"

using namespace engine;

DialogLoader* DialogLoader::_instance = nullptr;
LIMIT DialogLoader::startMode = LIMIT::time;

// The mode comes from a static, so it can be chosen before any loader exists. It is copied once
// here; a later change to startMode does not reach a loader that is already awake.
void DialogLoader::Awake() { mode = startMode; }

void DialogLoader::Start() {
    // A loader that starts while another is registered removes itself. It returns before
    // startFeeds, so only the registered loader starts the feeds.
    if (_instance && _instance != this) {
        duplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(&gameObject());
    startFeeds();
}

void DialogLoader::OnDestroy() {
    // A duplicate is destroyed too, and it must not clear the pointer to the loader that stays.
    if (_instance == this) _instance = nullptr;
}


bool DialogLoader::LevelHudShown() { return UIManager::_instance != nullptr; }

// Lowers the flag that openDialog raised. It does not restart the countdown; that takes a separate
// startTimer(true).
void DialogLoader::LevelDialogClosed() {
    if (LevelManager::_instance) LevelManager::_instance->isAnyDialog = false;
}

GameObject* DialogLoader::hudObject() {
    UIManager* ui = GameObject::FindObjectOfType<UIManager>();
    return ui ? &ui->gameObject() : nullptr;
}

GameObject* DialogLoader::mapRoot() {
    MapManager* map = GameObject::FindObjectOfType<MapManager>();
    return map ? &map->gameObject() : nullptr;
}

// Takes the first child of the MapManager object, so the order of children in the map scene
// matters. Null when there is no map or no child, which openDialog reports as having no place to
// open.
GameObject* DialogLoader::mapCanvas() {
    GameObject* root = mapRoot();
    Transform* first = root ? root->transform().GetChild(0) : nullptr;
    return first ? &first->gameObject() : nullptr;
}

GameObject* DialogLoader::canvasObject() { return GameObject::Find("Canvas"); }

// Creates a template under parent and returns it, or null after undoing its effect on the level.
// With levelFlag set, isAnyDialog is raised before the template is created, so the earlier value
// is saved first for the failure path. A null name keeps the name the new object already has.
GameObject* DialogLoader::openDialog(const char* templatePath, const char* name, GameObject* parent,
                                     const glm::vec3& pos, bool levelFlag) {
    LevelManager* lm = LevelManager::_instance;
    bool hadDialog = lm && lm->isAnyDialog;
    if (levelFlag && lm) lm->isAnyDialog = true;
    GameObject* obj = nullptr;
    if (!parent)
        Log::Error(std::string("No place to open ") + templatePath + " in scene \"" +
                   SceneManager::GetActiveScene().name + "\"");
    else
        obj = Instantiate(templatePath, &parent->transform());
    if (!obj) {
        // Nothing opened: the level goes on as before the call. The bow is free again and a
        // countdown the caller paused for this dialog runs again.
        if (lm) {
            lm->isAnyDialog = hadDialog;
            // Runs the countdown again only if this call raised the flag and no tick is scheduled.
            // If another dialog was already open, hadDialog is true and the countdown stays as
            // that dialog left it. startTimer still refuses in arcade mode, at zero time or after
            // the level has ended.
            if (levelFlag && !hadDialog && !IsInvoking("decreaseLimit")) startTimer(true);
        }
        return nullptr;
    }
    if (name) obj->name = name;
    obj->transform().SetLocalPosition(pos);
    return obj;
}

void DialogLoader::dialogScalePos(GameObject* obj) { hudScalePos(obj, 1.0f, 0.4f); }

// Accepts null, so the opening methods can pass on openDialog's result unchecked.
void DialogLoader::hudScalePos(GameObject* obj, float panelScale, float panelTime) {
    if (!obj) return;
    if (auto* rt = obj->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(10, 10);
    obj->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    obj->transform().SetLocalScale(glm::vec3(1));
    DialogLook::FadeBackdrop(obj, 0.0f, 0.9f, 0.3f);
    // Only the panel grows, from zero to panelScale; the root stays at scale 1, so the backdrop is
    // not scaled along with it.
    if (GameObject* panel = DialogLook::Panel(obj)) {
        panel->transform().SetLocalScale(glm::vec3(0));
        DOScale(panel->transform(), panelScale, panelTime);
    }
}

void DialogLoader::Dialod_LevelInfo() {
    dialogScalePos(openDialog("Dialog/LevelInfoDialog", "LevelInfoDialog", mapCanvas(), glm::vec3(0), false));
}

void DialogLoader::Dialod_BowPattern() {
    dialogScalePos(openDialog("Dialog/BowPatternDialog", "BowPatternDialog", mapCanvas(), glm::vec3(0), false));
}

// The map scene hangs this dialog on the map root; any other scene needs a UIManager, or nothing
// opens.
void DialogLoader::Dialog_GemNotEnugh() {
    bool map = SceneManager::GetActiveScene().name == "Map";
    dialogScalePos(openDialog("Dialog/GemNotEnughDialog", "GemNotEnughDialog", map ? mapRoot() : hudObject(),
                              glm::vec3(0), false));
}

void DialogLoader::Dialod_Shop() {
    if (SceneManager::GetActiveScene().name == "Map") {
        dialogScalePos(openDialog("Dialog/ShopDialog", "ShopDialog", mapCanvas(), glm::vec3(0), true));
    } else {
        // Under the level's HUD the dialog is moved to z -210 and its panel grows to 0.6 instead
        // of 1.
        hudScalePos(openDialog("Dialog/ShopDialog", "ShopDialog", hudObject(), glm::vec3(0, 0, -210), true), 0.6f,
                    0.4f);
    }
}

// Each scene has its own parent: the canvas in Home, the map root in Map, and the HUD anywhere
// else, where the panel is also smaller and opens faster.
void DialogLoader::Dialod_Setting() {
    const std::string& scene = SceneManager::GetActiveScene().name;
    if (scene == "Home") {
        dialogScalePos(openDialog("Dialog/Setting", "Setting", canvasObject(), glm::vec3(0), true));
    } else if (scene == "Map") {
        dialogScalePos(openDialog("Dialog/Setting", "Setting", mapRoot(), glm::vec3(0), true));
    } else {
        hudScalePos(openDialog("Dialog/Setting", "Setting", hudObject(), glm::vec3(0, 0, -258), true), 0.5f, 0.3f);
    }
}

void DialogLoader::GameModeDialog() {
    dialogScalePos(openDialog("Dialog/GameModeDialog", nullptr, canvasObject(), glm::vec3(0), false));
}

void DialogLoader::Dialod_LevelExit() {
    dialogScalePos(openDialog("Dialog/LevelExit", "LevelExit", hudObject(), glm::vec3(0), true));
}

void DialogLoader::Dialod_networkNotReachable() {
    bool map = SceneManager::GetActiveScene().name == "Map";
    dialogScalePos(openDialog("Dialog/network", "network", map ? mapRoot() : hudObject(), glm::vec3(0), true));
}

void DialogLoader::Dialog_adsNotLoad() {
    if (InLevelScene()) {
        hudScalePos(openDialog("Dialog/AdsNotLoad", "AdsNotLoad", hudObject(), glm::vec3(0, 0, -210), false), 0.35f,
                    0.3f);
    } else {
        dialogScalePos(openDialog("Dialog/AdsNotLoad", "AdsNotLoad", mapCanvas(), glm::vec3(0), false));
    }
}

void DialogLoader::Dialod_coinRewardSuccess() {
    dialogScalePos(openDialog("Dialog/coinSuccess", "coinSuccess", mapRoot(), glm::vec3(0), false));
}

void DialogLoader::Dialod_UnderConstruction() {
    hudScalePos(openDialog("Dialog/UnderConstruction", "UnderConstruction", hudObject(), glm::vec3(0, 0, -210), true),
                0.4f, 0.4f);
}

void DialogLoader::Dialod_GameWin() {
    GameObject* dialog = openDialog("Dialog/GameWin", nullptr, hudObject(), glm::vec3(0, 0, -210), true);
    // Without its dialog the win is still kept by nobody: go on to the map rather than stall.
    if (!dialog) return LoadSceneOrFallback("Map");
    hudScalePos(dialog, 1.5f, 0.4f);
}

void DialogLoader::Dialod_GameOver() {
    GameObject* dialog = openDialog("Dialog/GameOver", nullptr, hudObject(), glm::vec3(0, 0, -210), true);
    // As with a win, a missing dialog sends the player to the map, since a level that is over
    // would offer no way on.
    if (!dialog) return LoadSceneOrFallback("Map");
    hudScalePos(dialog, 1.5f, 0.4f);
}

// Shows the loading dialog at once, without the growing panel of the others. The scene decides the
// parent, size and depth; in Map the panel keeps the scale its template gives it.
void DialogLoader::Dialog_Loading() {
    const std::string& scene = SceneManager::GetActiveScene().name;
    GameObject* parent = nullptr;
    glm::vec2 size(0);
    glm::vec3 pos(0);
    float panelScale = 1;
    bool keepPanel = false;
    if (scene == "Map") {
        parent = mapCanvas();
        size = {1200, 600};
        keepPanel = true;
    } else if (scene == "Home" || scene == "Practice") {
        parent = canvasObject();
    } else {
        parent = hudObject();
        size = {450, 200};
        pos = {0, 0, -210};
        panelScale = 0.6f;
    }
    GameObject* obj = openDialog("Dialog/loading", nullptr, parent, pos, false);
    if (!obj) {
        // No loading bar to show: the scene change itself must still happen.
        LoadSceneOrFallback(SceneName);
        return;
    }
    if (auto* rt = obj->GetComponent<RectTransform>()) rt->sizeDelta = size;
    obj->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    obj->transform().SetLocalScale(glm::vec3(1));
    // Home and Practice set the panel to 1, the remaining scenes to 0.6.
    if (!keepPanel)
        if (GameObject* panel = DialogLook::Panel(obj)) panel->transform().SetLocalScale(glm::vec3(panelScale));
}

// The link routines. The dialog manager outlives every caller, but a routine that outlives the
// manager (the game shutting down) must not touch it.
Routine DialogLoader::Share() {
    Ref<DialogLoader> self(this);
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    co_await Wait(0.5f);
    // The loader may be gone after the wait, so self is tested before the member appUrl_android is
    // read. Off Android the routine ends here, after the tap sound.
    if (!self || !platform::Device::IsAndroid()) co_return;
    platform::ShareSheet::Share("Share", ShareLinks::ShareMessage(appUrl_android));
}

// The store page is a phone's: elsewhere the button only plays its tap.
Routine DialogLoader::rate() {
    Ref<DialogLoader> self(this);
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    co_await Wait(0.1f);
    if (!self || !platform::Device::IsAndroid()) co_return;
    platform::OpenURL(appUrl_android);
}

Routine DialogLoader::Feedback() {
    Ref<DialogLoader> self(this);
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    co_await Wait(0.1f);
    if (!self) co_return;
    generateMail();
}

Routine DialogLoader::Privacy() {
    Ref<DialogLoader> self(this);
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    co_await Wait(0.1f);
    if (!self) co_return;
    Dialog_PrivacyPolicy();
}

void DialogLoader::generateMail() { platform::OpenURL(ShareLinks::FeedbackLink(feedbackMail)); }

// Shown at once over the whole screen, no opening look: the web view appears on top of it.
void DialogLoader::Dialog_PrivacyPolicy() {
    GameObject* obj = openDialog("Dialog/pravicypolicyDialog", "pravicypolicyDialog", canvasObject(), glm::vec3(0),
                                 false);
    if (!obj) return;
    if (auto* rt = obj->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(10, 10);
    obj->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    obj->transform().SetLocalScale(glm::vec3(1));
}

// Runs the start of a level in order: banner, countdown, camera animation, then the first arrow.
// isAnyDialog stays raised while the banner plays and is lowered before the countdown starts.
Routine DialogLoader::Dialod_Preplay(int lvlNum) {
    Ref<GameObject> banner(Instantiate("Dialog/PreplayPanel"));
    if (LevelManager::_instance) LevelManager::_instance->isAnyDialog = true;
    if (banner) {
        // The banner is created without a parent and moved under the HUD if there is one. Its
        // local position, rotation and scale are set afterwards, so they are relative to that
        // parent.
        if (GameObject* hud = hudObject()) banner->transform().SetParent(&hud->transform(), false);
        if (auto* rt = banner->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(0);
        banner->transform().SetLocalPosition(glm::vec3(0));
        banner->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        banner->transform().SetLocalScale(glm::vec3(1));
        // The level number goes into the first Text found under the banner's second child, so the
        // order of children in the template matters.
        if (Transform* second = banner->transform().GetChild(1))
            if (auto* label = second->gameObject().GetComponentInChildren<Text>()) label->text = std::to_string(lvlNum);
        // The loop below tests banner before anim on each frame: anim is a plain pointer into the
        // banner and is only valid while the banner lives.
        Animation* anim = banner->GetComponent<Animation>();
        while (banner && anim && anim->isPlaying()) co_await NextFrame();
    }
    if (LevelManager::_instance) LevelManager::_instance->isAnyDialog = false;
    if (mode == LIMIT::time) startTimer(true);

    Bow* bow = Bow::_instance;
    Ref<GameObject> cam(bow ? bow->mainCam : nullptr);
    // Waits out the camera's animation, because its position is stored as init_CameraPos below;
    // reading it earlier would record a point midway. No camera, or one without an Animation, does
    // not wait.
    while (cam) {
        Animation* camAnim = cam->GetComponent<Animation>();
        if (!camAnim || !camAnim->isPlaying()) break;
        co_await NextFrame();
    }
    // Read again because the bow may have been replaced or destroyed during the waits above.
    bow = Bow::_instance;
    if (bow && cam) {
        bow->init_CameraPos = cam->transform().position();
        bow->resetBow();
        Bow::_gameStatus = GameStatus::GenratedArrow;
        StartRoutine(bow->GenerateArrow());
    }
    if (LevelManager* lm = LevelManager::_instance) {
        Log::Info("Level start " + std::to_string(MapManager::currentlevel) + " arrows " +
                  std::to_string(lm->init_AvailableArrow) + " target " + std::to_string(lm->init_targetArrow));
        if (AnalyticsController::_instance)
            AnalyticsController::_instance->AnalyticsLevelStart(MapManager::currentlevel, lm->init_AvailableArrow,
                                                                lm->init_targetArrow);
    }
    if (banner) Destroy(banner.get());
}

// Starts or stops the one-second countdown. Arcade mode has none, so both requests are ignored
// there.
void DialogLoader::startTimer(bool start) {
    if (mode == LIMIT::arcade) return;
    if (start) {
        if (!LevelManager::_instance || LevelManager::_instance->Limit <= 0) return;
        // A level won or lost keeps what time it had left; only a continue brings it back to play.
        if (LevelEnded(Bow::_gameStatus)) return;
        // Cancelling first keeps a second start from leaving two repeating calls, which would take
        // two seconds off for each one that passes.
        CancelInvoke("decreaseLimit");
        // The first tick has no delay, so a limit of 60 drops to 59 right after the start.
        InvokeRepeating("decreaseLimit", 0.0f, 1.0f, [this] { decreaseLimit(); });
    } else {
        if (SoundManager* sm = SoundManager::_instance; sm && sm->alertStarted) sm->timeAlert(false);
        CancelInvoke("decreaseLimit");
    }
}

void DialogLoader::decreaseLimit() {
    LevelManager* lm = LevelManager::_instance;
    if (mode == LIMIT::arcade || !lm || lm->Limit <= 0) return;
    lm->Limit -= 1;
    if (UIManager::_instance) UIManager::_instance->setAvailableArrow(lm->Limit);
    // Testing alertStarted keeps the alert from being started again on each tick below alertTime.
    if (SoundManager* sm = SoundManager::_instance; sm && lm->Limit <= lm->alertTime && !sm->alertStarted) sm->timeAlert(true);
    // If time runs out while the status is ShootArrow, this block is skipped. Later ticks return
    // early because Limit is 0, so this method does not end the level afterwards.
    if (lm->Limit == 0 && Bow::_gameStatus != GameStatus::ShootArrow) {
        // The countdown stops and the status changes before the dialog opens. Should the dialog
        // fail to open, openDialog's attempt to restart the countdown has no effect, because Limit
        // is 0.
        startTimer(false);
        Bow::_gameStatus = GameStatus::gameOver;
        Log::Info("Time is up");
        if (Bow* bow = Bow::_instance; bow && bow->currentArrow) {
            // The pointer object is reached through the arrow, so it is destroyed before the arrow
            // and the bow's reference to it are dropped.
            if (auto* arrow = bow->currentArrow->GetComponent<bollet>(); arrow && arrow->reticalPointer)
                Destroy(arrow->reticalPointer);
            Destroy(bow->currentArrow);
            bow->currentArrow = nullptr;
        }
        Dialod_GameOver();
    }
}

// Formats seconds as minutes and seconds with at least two digits each: 75 gives "01:15" and 600
// gives "10:00". There is no hours part, so 3725 gives "62:05". Values are expected to be zero or
// more.
std::string DialogLoader::timeString(int value) {
    int m = value / 60;
    int s = value % 60;
    std::string minutes = (value < 600 ? "0" : "") + std::to_string(m);
    std::string seconds = (s <= 9 ? "0" : "") + std::to_string(s);
    return minutes + ":" + seconds;
}

Routine DialogLoader::loadBonus_100Score() {
    // The badge follows the hit's points a moment later, beside them: it waits for their pop-up
    // (a level that takes the target apart first shows it some frames after the contact).
    const double asked = Time::time();
    // Goes on once an object named "se" exists, or after one second of game time, so a pop-up that
    // never comes cannot hold the badge back for good.
    co_await WaitUntil([asked] { return GameObject::Find("se") || Time::time() - asked > 1.0; });
    co_await Wait(HitFeedback::kBonusDelay);
    GameObject* hud = hudObject();
    Transform* first = hud ? hud->transform().GetChild(0) : nullptr;
    Ref<GameObject> badge(Instantiate("Effects/bonusScore", first));
    if (!badge) co_return;
    if (auto* rt = badge->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(55, 32);
    // Without a UIManager or a HUD child the badge sits at the local origin.
    const glm::vec3 at = UIManager::_instance && first ? UIManager::_instance->bonusSpot(*first) : glm::vec3(0);
    badge->transform().SetLocalPosition(at);
    badge->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    badge->transform().SetLocalScale(glm::vec3(0));
    // Growth takes 0.7 seconds and the rise of 150 units takes 1.0, so both are over when the wait
    // of 1.4 ends and the fade begins.
    DOScale(badge->transform(), 2.0f, 0.7f);
    DOLocalMove(badge->transform(), at + glm::vec3(0, 150, 0), 1.0f);
    co_await Wait(1.4f);
    // A scene change during the wait can destroy the badge, so it is tested before its children
    // are touched.
    if (!badge) co_return;
    if (auto* img = badge->GetComponent<Image>())
        To(*img, [img] { return img->color; }, [img](Color c) { img->color = c; }, Color(1, 1, 1, 0), 1.0f);
    // The label is faded separately from the image, because each tween drives the colour of one
    // component only. The target keeps a brown tone and brings alpha to 0.
    if (Transform* c0 = badge->transform().GetChild(0))
        if (auto* label = c0->gameObject().GetComponent<Text>())
            To(*label, [label] { return label->color; }, [label](Color c) { label->color = c; },
               Color(0.4509804f, 0.2588235f, 0.098f, 0.0f), 1.0f);
}
