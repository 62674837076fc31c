#pragma once
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace engine {
// Plugs the resources module into the engine (systems, component types, backends).
void InstallResources(Engine& engine, const EngineConfig& config);
}  // namespace engine
