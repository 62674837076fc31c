/*
 * Sets the resource root when the config names one, and has scenes loaded by name through a new
 * SceneFileJob per request.
 */
#include "engine/resources/Install.h"

#include "engine/resources/Resources.h"
#include "engine/resources/SceneFileJob.h"

namespace engine {
void InstallResources(Engine& engine, const EngineConfig& config) {
    if (!config.resourceDir.empty()) Resources::SetRoot(config.resourceDir);
    engine.scenes().SetJobFactory(
        [](const std::string& name) -> std::unique_ptr<SceneLoadJob> { return std::make_unique<SceneFileJob>(name); });
}
}  // namespace engine
