#include "engine/render/Install.h"

namespace engine {
void InstallRender(Engine& engine, const EngineConfig& config) {
    (void)engine;
    (void)config;
}
}  // namespace engine
