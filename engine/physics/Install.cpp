#include "engine/physics/Install.h"

namespace engine {
void InstallPhysics(Engine& engine, const EngineConfig& config) {
    (void)engine;
    (void)config;
}
}  // namespace engine
