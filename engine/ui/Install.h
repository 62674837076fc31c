#pragma once
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace engine {
// Plugs the ui module into the engine (systems, component types, backends).
void InstallUi(Engine& engine, const EngineConfig& config);
}  // namespace engine
