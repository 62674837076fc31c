#include "engine/audio/Install.h"

namespace engine {
void InstallAudio(Engine& engine, const EngineConfig& config) {
    (void)engine;
    (void)config;
}
}  // namespace engine
