#include "engine/resources/Install.h"

namespace engine {
void InstallResources(Engine& engine, const EngineConfig& config) {
    (void)engine;
    (void)config;
}
}  // namespace engine
