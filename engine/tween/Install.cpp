/*
 * Adds a tween system to the engine unless it already has one, so repeated calls are harmless.
 */
#include "engine/tween/Install.h"

#include <memory>

#include "engine/tween/TweenSystem.h"

namespace engine {
void InstallTween(Engine& engine, const EngineConfig& config) {
    (void)config;
    if (!engine.GetSystem<TweenSystem>()) engine.AddSystem(std::make_unique<TweenSystem>());
}
}  // namespace engine
