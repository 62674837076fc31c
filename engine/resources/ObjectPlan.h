#pragma once
// The objects of one file (scene, template or object copy), read and checked but not yet in the
// world. Components are already built with their plain fields set; references wait in the scope
// of the file that wrote them until every object exists. Realize() puts it all in the world.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;
class Transform;
struct PlannedObject;

// One reference field, resolved after the whole file exists.
struct PendingRef {
    enum class Kind { Object, ObjectList, Component, ComponentList };
    Kind kind = Kind::Object;
    nlohmann::json value;  // a path, an array of paths or null; in a copy {"$ref": n} / {"$cref": n}
    std::string where;     // "Scenes/Home.json: objects[1].components[0].line1", for messages
    GameObject** object = nullptr;
    std::vector<GameObject*>* objects = nullptr;
    std::function<Component*(GameObject&)> pick;
    std::function<void(Component*)> setComponent;
    std::function<void(std::vector<Component*>)> setComponents;
};

// What an object copy points at: the originals, and which copy stands for which original.
struct CopyTables {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    std::unordered_map<const GameObject*, PlannedObject*> objectMap;
    std::unordered_map<const Component*, Component*> componentMap;
};

// The objects written in one file; paths in that file start at its roots.
struct PlanScope {
    std::string file;               // "Effects/goEffect.json"
    bool isTemplate = false;        // one root, whose file name also starts paths
    std::string templateRootName;
    bool warn = true;               // log unknown keys (once per file, when it is first read)
    std::vector<PlannedObject*> roots;
    std::vector<PendingRef> refs;
    const CopyTables* copy = nullptr;
};

struct PlannedObject {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<PlannedObject>> children;
    GameObject* made = nullptr;  // set by Realize
};

class ObjectPlan {
public:
    ObjectPlan();
    ~ObjectPlan();
    ObjectPlan(const ObjectPlan&) = delete;
    ObjectPlan& operator=(const ObjectPlan&) = delete;

    std::vector<std::unique_ptr<PlannedObject>> roots;
    std::vector<std::unique_ptr<PlanScope>> scopes;
    std::unique_ptr<CopyTables> copy;
    std::string error;  // the first error; a plan with an error is never realized

    PlanScope& NewScope();
    bool failed() const { return !error.empty(); }

    // Creates every object (not yet awake) in the scene with that handle, under parent when given,
    // attaches the components, resolves references, then runs Awake/OnEnable. Returns the roots.
    // A plan is realized once: its components move into the world.
    std::vector<GameObject*> Realize(int sceneHandle, Transform* parent);

private:
    GameObject* Make(PlannedObject& p, int sceneHandle, Transform* parent);
    void Resolve(const PlanScope& scope);
    GameObject* ResolveObject(const PlanScope& scope, const nlohmann::json& v, const std::string& where, bool& ok);
    Component* ResolveComponent(const PlanScope& scope, const PendingRef& ref, const nlohmann::json& v, bool& ok);
};

}  // namespace engine
