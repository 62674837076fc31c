#include "engine/tween/Install.h"

namespace engine {
void InstallTween(Engine& engine, const EngineConfig& config) {
    (void)engine;
    (void)config;
}
}  // namespace engine
