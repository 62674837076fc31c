#pragma once
// Plugs the game into a booted engine: each game folder registers its component types with the
// component registry, and the game's run-wide starting values come from the command line here
// (the start level and mode, the feeds server, a forced network state, the ads and analytics
// stand-ins). The app calls it after every engine module.
#include "app/Options.h"
#include "engine/core/Config.h"
#include "engine/core/Engine.h"

namespace app {

void InstallGame(engine::Engine& engine, const engine::EngineConfig& config, const Options& options);

}  // namespace app
