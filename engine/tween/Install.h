#pragma once
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace engine {
// Plugs the tween module into the engine (systems, component types, backends).
void InstallTween(Engine& engine, const EngineConfig& config);
}  // namespace engine
