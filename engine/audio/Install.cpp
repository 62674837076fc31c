#include "engine/audio/Install.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {
void InstallAudio(Engine& engine, const EngineConfig& config) {
    ComponentRegistry::Register<AudioSource>("AudioSource");
    if (engine.GetSystem<AudioSystem>()) return;
    std::unique_ptr<AudioBackend> backend;
    if (config.headless) {
        Log::Info("Audio: headless run, sounds are recorded and not played");
    } else {
        // Finding no sound card can take longer than the first frame: the game does not wait.
        backend = std::make_unique<DeferredAudioBackend>(
            []() -> std::unique_ptr<AudioBackend> { return SdlAudioBackend::Open(); });  // logs why when none opens
    }
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    engine.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
}
}  // namespace engine
