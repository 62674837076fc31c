#pragma once
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace engine {
// Plugs the render module into the engine (systems, component types, backends).
void InstallRender(Engine& engine, const EngineConfig& config);
}  // namespace engine
