#include "audio/SoundInstall.h"

#include "audio/GameSounds.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/resources/ComponentRegistry.h"

void InstallSounds() {
    engine::ComponentRegistry::Register<MusicManager>("MusicManager");
    engine::ComponentRegistry::Register<SoundManager>("SoundManager");
    // Names the game does not make (a WAV path, an engine sound) fall through to the engine.
    engine::AudioClip::SetProvider([](const std::string& name) -> std::shared_ptr<engine::AudioClip> {
        return GameSounds::Has(name) ? GameSounds::Clip(name) : nullptr;
    });
}
