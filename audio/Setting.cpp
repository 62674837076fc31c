/*
 * Runs the settings dialog by reading stored preferences into its buttons when it starts and
 * writing each change straight back. Music and sound changes go to the preference store and also
 * to the live players, so they are heard at once; the second page's switches and aim speed go to
 * the store and are redrawn from it. Closing passes through one guarded routine that also restarts
 * the level countdown, while leaving the level takes a separate path that keeps it stopped.
 */
#include "audio/Setting.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "progression/PlayStyle.h"
#include "progression/PrefKeys.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include <algorithm>
#include <cstdio>
#include <vector>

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
    f("options", options);
    f("aimValue", aimValue);
}

namespace {
// A button missing from the template is a null pointer and is skipped, so callers need not test
// for it.
void Show(GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

// The switches of the second page, by their keys (which name their buttons).
const PrefKeys::IntKey* const kSwitches[] = {&PrefKeys::ShotTrace,     &PrefKeys::LeftHanded, &PrefKeys::ColourSafeRings,
                                            &PrefKeys::ReducedMotion, &PrefKeys::DrawZoom,   &PrefKeys::HitCard};
const char* const kOnColour = "#2A9D8F";
const char* const kOffColour = "#5C677D";

// Two decimals are printed and at most one trailing zero is dropped, so a whole number keeps one
// decimal: 1.00 gives "1.0x", while 0.75 stays "0.75x".
std::string AimText(float factor) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", double(factor));
    std::string s = buf;
    if (s.back() == '0') s.pop_back();  // 1.0, 0.5, 0.75
    return s + "x";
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
    // Has to follow the scene's hiding above, because it picks its buttons by activeSelf.
    centreButtonRow();
    // Set without notifying, so that filling in the stored volume is not taken for a move by the
    // player.
    if (soundSlider) soundSlider->SetValueWithoutNotify(PrefKeys::Read(PrefKeys::volume));
    // Paired with the startTimer(true) in closeRoutine, which tests the same conditions.
    if (DialogLoader::LevelHudShown() && DialogLoader::_instance) DialogLoader::_instance->startTimer(false);
    // Each switch shows its player's state; without that player it keeps the template's look.
    if (MusicManager* music = MusicManager::_instance) {
        Show(btnMusicOn, music->musicOn);
        Show(btnMusicOff, !music->musicOn);
    }
    if (SoundManager* sound = SoundManager::_instance) {
        Show(btnSoundOn, sound->soundOn);
        Show(btnSoundOff, !sound->soundOn);
    }
    Show(options, false);
    for (const PrefKeys::IntKey* key : kSwitches) showSwitch(*key);
    showAim();
}

// Only the outermost positions matter. Buttons at -150 and 50 give lo + hi = -100 and a shift of
// 50, so they end at -100 and 100, still 200 apart.
void Setting::centreButtonRow() {
    // The buttons shown keep their spacing and stand centred under the panel's middle, in their order.
    std::vector<RectTransform*> row;
    for (GameObject* b : {btnrate, btnshare, btnfeedback, btnback})
        if (b && b->activeSelf())
            if (auto* rt = b->GetComponent<RectTransform>()) row.push_back(rt);
    // An empty row has to leave here, since front() below needs an element.
    if (row.size() < 2) {
        if (row.size() == 1) row.front()->anchoredPosition.x = 0;
        return;
    }
    float lo = row.front()->anchoredPosition.x, hi = lo;
    for (RectTransform* rt : row) {
        lo = std::min(lo, rt->anchoredPosition.x);
        hi = std::max(hi, rt->anchoredPosition.x);
    }
    const float shift = -(lo + hi) / 2;
    for (RectTransform* rt : row) rt->anchoredPosition.x += shift;
}

void Setting::OnOptions() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    Show(options, true);
}

void Setting::OnOptionsBack() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    Show(options, false);
}

// The button is found by path: a key named K has its button at "KRow/K" under the second page. A
// missing page, button, image or caption is passed over, and the remaining parts are still updated
// where they can be reached.
void Setting::showSwitch(const PrefKeys::IntKey& key) {
    if (!options) return;
    Transform* button = options->transform().Find(std::string(key.name) + "Row/" + key.name);
    if (!button) return;
    const bool on = PrefKeys::Read(key) == 1;
    Color colour;
    if (auto* image = button->gameObject().GetComponent<Image>(); image && Color::Parse(on ? kOnColour : kOffColour, colour))
        image->SetColor(colour);
    if (Transform* caption = button->Find("caption"))
        if (auto* text = caption->gameObject().GetComponent<Text>()) text->SetText(on ? "On" : "Off");
}

// A stored value other than 1 counts as off, so flipping it writes 1. The store is written first
// because showSwitch reads the state back from it.
void Setting::flip(const PrefKeys::IntKey& key) {
    PlayerPrefs::SetInt(key, PrefKeys::Read(key) == 1 ? 0 : 1);
    showSwitch(key);
}

void Setting::OnShotTrace() { flip(PrefKeys::ShotTrace); }
void Setting::OnLeftHanded() { flip(PrefKeys::LeftHanded); }
void Setting::OnColourSafeRings() { flip(PrefKeys::ColourSafeRings); }
void Setting::OnReducedMotion() { flip(PrefKeys::ReducedMotion); }
void Setting::OnDrawZoom() { flip(PrefKeys::DrawZoom); }
void Setting::OnHitCard() { flip(PrefKeys::HitCard); }

void Setting::showAim() {
    if (aimValue) aimValue->SetText(AimText(PlayStyle::AimSensitivity()));
}

// The step starts from the value PlayStyle reports, not from the text shown, and StepAim decides
// the new one; -1 and +1 only give the direction.
void Setting::OnAimSlower() {
    PlayerPrefs::SetFloat(PrefKeys::AimSensitivity, PlayStyle::StepAim(PlayStyle::AimSensitivity(), -1));
    showAim();
}

void Setting::OnAimFaster() {
    PlayerPrefs::SetFloat(PrefKeys::AimSensitivity, PlayStyle::StepAim(PlayStyle::AimSensitivity(), +1));
    showAim();
}

float Setting::sliderValue() const {
    return soundSlider ? soundSlider->value : PrefKeys::Read(PrefKeys::volume);
}

// Switched off, the music goes on playing silently; switched on, it only starts the level track
// when nothing plays.
void Setting::OnMusic() {
    MusicManager* music = MusicManager::_instance;
    if (!music) return;
    bool on = !music->musicOn;
    PlayerPrefs::SetInt(PrefKeys::music, on ? 1 : 0);
    // The volume is set before the level track may start below, so it does not begin at the old
    // level. A slider at 0.8 gives the music 0.4.
    if (music->MusicAudioSource) music->MusicAudioSource->SetVolume(on ? sliderValue() * MusicManager::kMusicShare : 0.0f);
    // Must be set before BG_levelMusic, which does nothing while musicOn is false. A fade in
    // progress also reads it at its next step and ends when it is false.
    music->musicOn = on;
    if (on) music->BG_levelMusic();
    Show(btnMusicOn, on);
    Show(btnMusicOff, !on);
}

// Without a sound player nothing is stored and the buttons stay as they are. Effects take the
// slider's full value, where music takes half.
void Setting::OnSound() {
    SoundManager* sound = SoundManager::_instance;
    if (!sound) return;
    bool on = !sound->soundOn;
    PlayerPrefs::SetInt(PrefKeys::sound, on ? 1 : 0);
    if (sound->SoundAudioSource) sound->SoundAudioSource->SetVolume(on ? sliderValue() : 0.0f);
    sound->soundOn = on;
    Show(btnSoundOn, on);
    Show(btnSoundOff, !on);
}

// A switched-off channel stays silent; the volume is stored whatever the switches say.
void Setting::OnChangeSlider() {
    float v = sliderValue();
    if (MusicManager* music = MusicManager::_instance; music && music->musicOn && music->MusicAudioSource)
        music->MusicAudioSource->SetVolume(v * MusicManager::kMusicShare);
    if (SoundManager* sound = SoundManager::_instance; sound && sound->soundOn) {
        if (sound->SoundAudioSource) sound->SoundAudioSource->SetVolume(v);
        if (sound->TimerAlertAudioSource) sound->TimerAlertAudioSource->SetVolume(v);
    }
    // A music fade going up reads this stored value at every step, so it heads for the new volume
    // without being told.
    PlayerPrefs::SetFloat(PrefKeys::volume, v);
}

// The flag is tested before the tap is played, so pressing the button again during the closing
// animation makes no sound. CloseDialog tests it once more because the back key enters there
// directly.
void Setting::close() {
    if (closing_) return;
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    CloseDialog();
}

void Setting::CloseDialog() {
    if (closing_) return;
    // Set before the routine starts, so a second request during the 0.3 s wait cannot start
    // another one and restart the timer twice.
    closing_ = true;
    StartRoutine(closeRoutine());
}

Routine Setting::closeRoutine() {
    DialogLoader::LevelDialogClosed();
    DialogLook::Close(&gameObject(), 0.3f);
    // Matches the 0.3 s given to DialogLook::Close; change both together, or the object goes
    // before or after its closing time. The countdown stays paused until the wait is over.
    co_await Wait(0.3f);
    if (DialogLoader::LevelHudShown() && DialogLoader::_instance) DialogLoader::_instance->startTimer(true);
    Destroy(&gameObject());
}

// Skips closeRoutine: the dialog goes at once with no closing wait, and the countdown is held
// stopped because the level exit dialog takes over.
void Setting::Back() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (DialogLoader::_instance) {
        DialogLoader::_instance->startTimer(false);
        DialogLoader::_instance->Dialod_LevelExit();
    }
    Destroy(&gameObject());
}

// The links run as this dialog's routines (closing the dialog ends them); each plays its own tap.
void Setting::link(Routine (DialogLoader::*routine)(), const char* what) {
    DialogLoader* dl = DialogLoader::_instance;
    if (!dl) {
        // The tap is played here because the routine that would have played it cannot run without
        // a DialogLoader.
        if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
        Log::Error(std::string("Settings: no dialog manager for ") + what);
        return;
    }
    StartRoutine((dl->*routine)());
}
void Setting::share() { link(&DialogLoader::Share, "share"); }
void Setting::rate() { link(&DialogLoader::rate, "rate"); }
void Setting::Feedback() { link(&DialogLoader::Feedback, "feedback"); }
