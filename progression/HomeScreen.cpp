#include "progression/HomeScreen.h"

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "dialogs/ExitleveDialog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "online/PrivacyPolicyWebView.h"
#include "online/UpdateDialog.h"
#include "progression/SceneList.h"

using namespace engine;

namespace {
constexpr float kCloseTime = 0.3f;  // seconds of the dialogs' closing look
}

void HomeScreen::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) StartRoutine(backKey());
}

Routine HomeScreen::backKey() {
    // The privacy page covers the whole screen, whatever lies below it: it goes first, the way
    // its own back button takes it (with its web view).
    if (GameObject* privacy = GameObject::Find("pravicypolicyDialog")) {
        if (auto* page = privacy->GetComponent<PrivacyPolicyWebView>()) {
            page->back();
            co_return;
        }
    }
    // The update notice is a question left open: the back key answers "later" rather than quit.
    if (GameObject* notice = GameObject::Find("UpdateAvailbleDialog")) {
        if (auto* update = notice->GetComponent<UpdateDialog>()) {
            update->OnlaterbtnUpdateDialog();
            co_return;
        }
    }
    // The game mode dialog is a question too: the back key closes it, no mode chosen. It has no
    // name of its own; its component is the small dialogs' one, and home opens no other.
    ExitleveDialog* modeDialog = GameObject::FindObjectOfType<ExitleveDialog>();
    Ref<GameObject> dialog(modeDialog ? &modeDialog->gameObject() : nullptr);
    if (!dialog) dialog = GameObject::Find("OurApps");
    if (!dialog) dialog = GameObject::Find("Setting");
    if (dialog) {
        DialogLook::Close(dialog.get(), kCloseTime);
        co_await Wait(kCloseTime);
        if (dialog) Destroy(dialog.get());
        co_return;
    }
    Log::Info("Home: quitting the game");
    if (Engine* engine = Engine::Current()) engine->Quit();
}

void HomeScreen::load(const char* scene) {
    DialogLoader* dl = DialogLoader::_instance;
    if (!dl) {
        // Without the dialog manager there is no loading bar; the scene change still happens.
        Log::Error("Home: no dialog manager; loading \"" + std::string(scene) + "\" at once");
        SceneList::LoadSceneOrFallback(scene);
        return;
    }
    dl->SceneName = scene;
    dl->Dialog_Loading();
}

void HomeScreen::Play() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance)
        DialogLoader::_instance->GameModeDialog();
    else
        Log::Error("Home: no dialog manager to open the game mode dialog");
}

void HomeScreen::time() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance) DialogLoader::_instance->mode = LIMIT::time;
    load("Map");
}

void HomeScreen::arcade() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance) DialogLoader::_instance->mode = LIMIT::arcade;
    load("Map");
}

void HomeScreen::Practice() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    load("Practice");
}

void HomeScreen::volume_both() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance)
        DialogLoader::_instance->Dialod_Setting();
    else
        Log::Error("Home: no dialog manager to open the settings");
}

void HomeScreen::info() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
}

void HomeScreen::OurApp() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance)
        DialogLoader::_instance->Dialod_OurApp();
    else
        Log::Error("Home: no dialog manager to open the maker's apps");
}
// The four links run the dialog manager's routines here, so leaving home ends them; each plays
// its own tap.
void HomeScreen::link(engine::Routine (DialogLoader::*routine)(), const char* what) {
    DialogLoader* dl = DialogLoader::_instance;
    if (!dl) {
        if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
        Log::Error(std::string("Home: no dialog manager for ") + what);
        return;
    }
    StartRoutine((dl->*routine)());
}
void HomeScreen::rate() { link(&DialogLoader::rate, "rate"); }
void HomeScreen::OnShareClicked() { link(&DialogLoader::Share, "share"); }
void HomeScreen::Privacy() { link(&DialogLoader::Privacy, "the privacy policy"); }
void HomeScreen::Feedback() { link(&DialogLoader::Feedback, "feedback"); }
