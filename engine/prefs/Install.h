#pragma once
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace engine {
// Plugs the prefs module into the engine (systems, component types, backends).
void InstallPrefs(Engine& engine, const EngineConfig& config);
}  // namespace engine
