#include "audio/Setting.h"

#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "gameplay/LevelManager.h"
#include "gameplay/UIManager.h"
#include "progression/PrefKeys.h"

using namespace engine;

void Setting::fields(Fields& f) {
    f("btnback", btnback);
    f("btnrate", btnrate);
    f("btnshare", btnshare);
    f("btnfeedback", btnfeedback);
    f("btnMusicOn", btnMusicOn);
    f("btnMusicOff", btnMusicOff);
    f("btnSoundOn", btnSoundOn);
    f("btnSoundOff", btnSoundOff);
    f("soundSlider", soundSlider);
}

namespace {
void Show(GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}
}  // namespace

void Setting::Start() {
    const std::string& scene = SceneManager::GetActiveScene().name;
    if (scene == "Map") Show(btnback, false);
    if (scene == "Home") {
        Show(btnback, false);
        Show(btnrate, false);
        Show(btnshare, false);
        Show(btnfeedback, false);
    }
    if (soundSlider) soundSlider->SetValueWithoutNotify(PlayerPrefs::GetFloat(PrefKeys::volume, 1.0f));
    if (UIManager::_instance && DialogLoader::_instance) DialogLoader::_instance->startTimer(false);
    // The switches show their state once the music and sound players are part of the game; until
    // then both show "on".
    Show(btnMusicOn, true);
    Show(btnMusicOff, false);
    Show(btnSoundOn, true);
    Show(btnSoundOff, false);
}

// Music and sound switches act on the players; without a player there is nothing to switch.
void Setting::OnMusic() {}
void Setting::OnSound() {}

void Setting::OnChangeSlider() {
    if (soundSlider) PlayerPrefs::SetFloat(PrefKeys::volume, soundSlider->value);
}

void Setting::close() {
    if (closing_) return;
    closing_ = true;
    StartRoutine(closeRoutine());
}

void Setting::CloseDialog() { close(); }

Routine Setting::closeRoutine() {
    if (LevelManager::_instance) LevelManager::_instance->isAnyDialog = false;
    DialogLook::Close(&gameObject(), 0.3f);
    co_await Wait(0.3f);
    if (UIManager::_instance && DialogLoader::_instance) DialogLoader::_instance->startTimer(true);
    Destroy(&gameObject());
}

void Setting::Back() {
    if (DialogLoader::_instance) {
        DialogLoader::_instance->startTimer(false);
        DialogLoader::_instance->Dialod_LevelExit();
    }
    Destroy(&gameObject());
}

void Setting::share() { Log::Info("Share is not available in this build"); }
void Setting::rate() { Log::Info("Rating is not available in this build"); }
void Setting::Feedback() { Log::Info("Feedback is not available in this build"); }
