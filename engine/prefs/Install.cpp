#include "engine/prefs/Install.h"

namespace engine {
void InstallPrefs(Engine& engine, const EngineConfig& config) {
    (void)engine;
    (void)config;
}
}  // namespace engine
