/*
 * Connects the audio classes to the engine's name lookups, so that scene and template files can
 * refer to components, dialog handlers and clips by string. Two kinds of entry are tables filled
 * once, while clip names are resolved on request by a callback that stays installed after the
 * function returns.
 */
#include "audio/SoundInstall.h"

#include "audio/GameSounds.h"
#include "audio/MusicManager.h"
#include "audio/Setting.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"

// Call it before loading a scene that uses these names, since a lookup can only find what has
// already been registered.
void InstallSounds() {
    engine::ComponentRegistry::Register<MusicManager>("MusicManager");
    engine::ComponentRegistry::Register<SoundManager>("SoundManager");
    // The settings dialog: music, sound and volume, and its links.
    using engine::UiActions;
    engine::ComponentRegistry::Register<Setting>("Setting");
    // The compiler checks the member pointer but not the two strings, so renaming a method here
    // leaves the name that scene files must use unchanged, while editing a string breaks the files
    // that still carry the old one.
    UiActions::Register<Setting>("Setting", "OnMusic", &Setting::OnMusic);
    UiActions::Register<Setting>("Setting", "OnSound", &Setting::OnSound);
    UiActions::Register<Setting>("Setting", "OnChangeSlider", &Setting::OnChangeSlider);
    UiActions::Register<Setting>("Setting", "close", &Setting::close);
    UiActions::Register<Setting>("Setting", "Back", &Setting::Back);
    UiActions::Register<Setting>("Setting", "share", &Setting::share);
    UiActions::Register<Setting>("Setting", "rate", &Setting::rate);
    UiActions::Register<Setting>("Setting", "Feedback", &Setting::Feedback);
    UiActions::Register<Setting>("Setting", "OnOptions", &Setting::OnOptions);
    UiActions::Register<Setting>("Setting", "OnOptionsBack", &Setting::OnOptionsBack);
    UiActions::Register<Setting>("Setting", "OnShotTrace", &Setting::OnShotTrace);
    UiActions::Register<Setting>("Setting", "OnLeftHanded", &Setting::OnLeftHanded);
    UiActions::Register<Setting>("Setting", "OnColourSafeRings", &Setting::OnColourSafeRings);
    UiActions::Register<Setting>("Setting", "OnReducedMotion", &Setting::OnReducedMotion);
    UiActions::Register<Setting>("Setting", "OnDrawZoom", &Setting::OnDrawZoom);
    UiActions::Register<Setting>("Setting", "OnHitCard", &Setting::OnHitCard);
    UiActions::Register<Setting>("Setting", "OnAimSlower", &Setting::OnAimSlower);
    UiActions::Register<Setting>("Setting", "OnAimFaster", &Setting::OnAimFaster);
    // Names the game does not make (a WAV path, an engine sound) fall through to the engine.
    engine::AudioClip::SetProvider([](const std::string& name) -> std::shared_ptr<engine::AudioClip> {
        // Has is asked first, so Clip is only called for names GameSounds knows.
        return GameSounds::Has(name) ? GameSounds::Clip(name) : nullptr;
    });
}
