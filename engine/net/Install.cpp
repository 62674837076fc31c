/*
 * Adds the HTTP client as an engine system; a repeated call finds it and does nothing.
 */
#include "engine/net/Install.h"

#include <memory>

#include "engine/net/HttpClient.h"

namespace engine {
void InstallNet(Engine& engine, const EngineConfig& config) {
    (void)config;
    if (!engine.GetSystem<HttpClient>()) engine.AddSystem(std::make_unique<HttpClient>(engine));
}
}  // namespace engine
