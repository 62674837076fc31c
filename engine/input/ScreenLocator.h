#pragma once
// Where on the screen an object stands, for `tap NAME` in scripts and tests. The UI registers a
// locator for widgets, the renderer one that projects scene objects through the main camera;
// the first locator that knows the object answers.
#include <functional>
#include <optional>
#include <glm/glm.hpp>

namespace engine {

class GameObject;

class ScreenLocator {
public:
    using Fn = std::function<std::optional<glm::vec2>(GameObject&)>;
    // Lower priority asks first (UI widgets before scene objects).
    static void Register(int priority, Fn fn);
    static void Clear();
    // Window pixels, bottom-left origin.
    static std::optional<glm::vec2> Locate(GameObject& obj);
};

}  // namespace engine
