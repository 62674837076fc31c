#pragma once
// The serialised-field visitor. A component lists its designer-set values once:
//
//   void fields(engine::Fields& f) override { f("force", force); f("line1", line1); }
//
// The scene loader reads values into them; object and component references are paths within
// the file ("BOW/line1") and are filled in after the whole file has been created.
#include <concepts>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Component;
class GameObject;

class Fields {
public:
    virtual ~Fields() = default;

    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, double& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, glm::vec2& v) = 0;
    virtual void Field(const char* name, glm::vec3& v) = 0;
    virtual void Field(const char* name, glm::vec4& v) = 0;
    virtual void Field(const char* name, glm::quat& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, std::vector<int>& v) = 0;
    virtual void Field(const char* name, std::vector<float>& v) = 0;
    virtual void Field(const char* name, std::vector<std::string>& v) = 0;
    virtual void Field(const char* name, std::vector<glm::vec3>& v) = 0;
    virtual void Field(const char* name, GameObject*& v) = 0;
    virtual void Field(const char* name, std::vector<GameObject*>& v) = 0;
    // A value the component parses itself (animation clips, curves): the field's JSON text.
    virtual void Raw(const char* name, std::string& jsonText) = 0;
    // A component reference: `accepts` tells whether a found component has the right type; `set`
    // stores it (called once the whole file exists).
    virtual void ComponentRef(const char* name, const std::function<Component*(GameObject&)>& pick,
                              const std::function<void(Component*)>& set) = 0;
    virtual void ComponentRefList(const char* name, const std::function<Component*(GameObject&)>& pick,
                                  const std::function<void(std::vector<Component*>)>& set) = 0;
    // The same with a getter of the current value, for visitors that write fields out (object
    // copies). The defaults ignore the getter.
    virtual void ComponentRef(const char* name, const std::function<Component*(GameObject&)>& pick,
                              const std::function<void(Component*)>& set, const std::function<Component*()>& get) {
        (void)get;
        ComponentRef(name, pick, set);
    }
    virtual void ComponentRefList(const char* name, const std::function<Component*(GameObject&)>& pick,
                                  const std::function<void(std::vector<Component*>)>& set,
                                  const std::function<std::vector<Component*>()>& get) {
        (void)get;
        ComponentRefList(name, pick, set);
    }

    void operator()(const char* name, bool& v) { Field(name, v); }
    void operator()(const char* name, int& v) { Field(name, v); }
    void operator()(const char* name, float& v) { Field(name, v); }
    void operator()(const char* name, double& v) { Field(name, v); }
    void operator()(const char* name, std::string& v) { Field(name, v); }
    void operator()(const char* name, glm::vec2& v) { Field(name, v); }
    void operator()(const char* name, glm::vec3& v) { Field(name, v); }
    void operator()(const char* name, glm::vec4& v) { Field(name, v); }
    void operator()(const char* name, glm::quat& v) { Field(name, v); }
    void operator()(const char* name, Color& v) { Field(name, v); }
    void operator()(const char* name, std::vector<int>& v) { Field(name, v); }
    void operator()(const char* name, std::vector<float>& v) { Field(name, v); }
    void operator()(const char* name, std::vector<std::string>& v) { Field(name, v); }
    void operator()(const char* name, std::vector<glm::vec3>& v) { Field(name, v); }
    void operator()(const char* name, GameObject*& v) { Field(name, v); }
    void operator()(const char* name, std::vector<GameObject*>& v) { Field(name, v); }

    // Enumerations are stored as their integer value.
    template <class E>
        requires std::is_enum_v<E>
    void operator()(const char* name, E& v) {
        int i = static_cast<int>(v);
        Field(name, i);
        v = static_cast<E>(i);
    }

    template <class T>
        requires std::derived_from<T, Component>
    void operator()(const char* name, T*& v) {
        ComponentRef(name, &PickComponent<T>, [&v](Component* c) { v = dynamic_cast<T*>(c); },
                     [&v]() -> Component* { return v; });
    }

    template <class T>
        requires std::derived_from<T, Component>
    void operator()(const char* name, std::vector<T*>& v) {
        ComponentRefList(
            name, &PickComponent<T>,
            [&v](std::vector<Component*> cs) {
                v.clear();
                for (Component* c : cs) v.push_back(dynamic_cast<T*>(c));
            },
            [&v]() { return std::vector<Component*>(v.begin(), v.end()); });
    }

private:
    // The first component of go that accepts() takes (defined with GameObject, so component
    // authors need not include it for their fields to link).
    static Component* FirstComponent(GameObject& go, bool (*accepts)(Component*));
    template <class T>
    static Component* PickComponent(GameObject& go) {
        return FirstComponent(go, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    }
};

}  // namespace engine

