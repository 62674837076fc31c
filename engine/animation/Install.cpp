/*
 * Registers the Animation component under its scene name and adds an AnimationSystem only when the
 * engine has none, so a repeated call adds no second system.
 */
#include "engine/animation/Install.h"

#include <memory>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {
void InstallAnimation(Engine& engine, const EngineConfig& config) {
    (void)config;
    ComponentRegistry::Register<Animation>("Animation");
    if (!engine.GetSystem<AnimationSystem>()) engine.AddSystem(std::make_unique<AnimationSystem>());
}
}  // namespace engine
