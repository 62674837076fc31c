#include "engine/ui/Install.h"

namespace engine {
void InstallUi(Engine& engine, const EngineConfig& config) {
    (void)engine;
    (void)config;
}
}  // namespace engine
