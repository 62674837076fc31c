#pragma once
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace engine {
// Plugs the physics module into the engine (systems, component types, backends).
void InstallPhysics(Engine& engine, const EngineConfig& config);
}  // namespace engine
