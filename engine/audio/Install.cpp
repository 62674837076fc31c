#include "engine/audio/Install.h"

#include <chrono>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/FirstFrame.h"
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
        // The device and its libraries load once the first frame is on screen (sounds asked for
        // before are started then; the music's samples take longer to make anyway), or after
        // kOpenAfter without one.
        constexpr std::chrono::milliseconds kOpenAfter{1000};
        backend = std::make_unique<DeferredAudioBackend>([kOpenAfter]() -> std::unique_ptr<AudioBackend> {
            FirstFrame::WaitFor(kOpenAfter);
            return SdlAudioBackend::Open();  // logs why when none opens
        });
    }
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    engine.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
}
}  // namespace engine
