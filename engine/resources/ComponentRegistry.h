#pragma once
// Component types by name, as scene and template files name them ("Bow", "MeshRenderer").
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static void Register(const std::string& typeName) {
        RegisterFactory(typeName, [] { return std::unique_ptr<Component>(new T()); });
    }
    static void RegisterFactory(const std::string& typeName, Factory f);
    static bool IsRegistered(const std::string& typeName);
    // A new component of that type with its typeName() set; null when the name is unknown.
    static std::unique_ptr<Component> Create(const std::string& typeName);
    // Adds a component of a registered type to an object (null when unknown).
    static Component* Add(GameObject& obj, const std::string& typeName);
};

}  // namespace engine
