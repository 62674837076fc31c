#pragma once
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace engine {
// Plugs the audio module into the engine (systems, component types, backends).
void InstallAudio(Engine& engine, const EngineConfig& config);
}  // namespace engine
