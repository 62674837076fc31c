#pragma once
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace engine {
// Plugs the animation module into the engine (the animation system and its component).
void InstallAnimation(Engine& engine, const EngineConfig& config);
}  // namespace engine
