#pragma once
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace engine {
// Plugs the network module into the engine: the HTTP client and its worker thread. Must run on
// the main thread (it starts the HTTP library).
void InstallNet(Engine& engine, const EngineConfig& config);
}  // namespace engine
