#include "engine/animation/Install.h"

namespace engine {
void InstallAnimation(Engine& engine, const EngineConfig& config) {
    (void)engine;
    (void)config;
}
}  // namespace engine
