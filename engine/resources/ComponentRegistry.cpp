/*
 * Maps type names to factories in one shared table. Create builds a component and stamps its type
 * name on it, and Add hands the result to an object.
 */
#include "engine/resources/ComponentRegistry.h"

#include <unordered_map>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
std::unordered_map<std::string, ComponentRegistry::Factory>& Factories() {
    // Built on first use, so registration does not depend on static initialisation order.
    static std::unordered_map<std::string, ComponentRegistry::Factory> f;
    return f;
}
}  // namespace

void ComponentRegistry::RegisterFactory(const std::string& typeName, Factory f) {
    // Registering again (every engine boot installs its modules) replaces the factory.
    Factories()[typeName] = std::move(f);
}

bool ComponentRegistry::IsRegistered(const std::string& typeName) { return Factories().count(typeName) != 0; }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto it = Factories().find(typeName);
    // An empty factory counts as registered but yields null here, as calling it would throw.
    if (it == Factories().end() || !it->second) return nullptr;
    std::unique_ptr<Component> c = it->second();
    if (c) c->typeName_ = typeName;
    return c;
}

Component* ComponentRegistry::Add(GameObject& obj, const std::string& typeName) {
    std::unique_ptr<Component> c = Create(typeName);
    if (!c) return nullptr;
    return obj.AttachComponent(std::move(c));
}

}  // namespace engine
