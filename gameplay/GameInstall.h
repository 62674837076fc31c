#pragma once
// Plugs the game into a booted engine: registers every game component type with the component
// registry and adds the game's own systems. The app calls it after every engine module.
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

void InstallGame(engine::Engine& engine, const engine::EngineConfig& config);
