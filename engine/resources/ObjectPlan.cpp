/*
 * Turns a checked plan into live objects in the current world. Objects are built first, parents
 * before children, and each planned object remembers what was made from it. References are then
 * looked up through those records, either by name path or through the copy tables, and written
 * into the waiting fields. Waking comes last, so the order of build, resolve and wake must hold. A
 * lookup that fails is logged or gives null, and the remaining references are still resolved.
 */
#include "engine/resources/ObjectPlan.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

ObjectPlan::ObjectPlan() = default;
ObjectPlan::~ObjectPlan() = default;

// Each scope has its own heap allocation, so the returned reference stays valid when later calls
// grow the vector.
PlanScope& ObjectPlan::NewScope() {
    scopes.push_back(std::make_unique<PlanScope>());
    return *scopes.back();
}

GameObject* ObjectPlan::Make(PlannedObject& p, int sceneHandle, Transform* parent) {
    GameObject* g = World::Current().CreateObject(p.name, sceneHandle, /*building=*/true);
    // Path lookups and copy references read this pointer, so it must be set before any scope is
    // resolved.
    p.made = g;
    g->tag = p.tag;
    g->SetActive(p.active);  // a building object only records the flag
    Transform& t = g->transform();
    t.SetLocalPosition(p.position);
    t.SetLocalRotation(p.rotation);
    t.SetLocalScale(p.scale);
    if (parent) t.SetParent(parent, false);
    for (auto& c : p.components) g->AttachComponent(std::move(c));
    // The loop moved the components out and left null pointers behind; clearing drops them.
    p.components.clear();
    for (auto& child : p.children) Make(*child, sceneHandle, &t);
    return g;
}

std::vector<GameObject*> ObjectPlan::Realize(int sceneHandle, Transform* parent) {
    std::vector<GameObject*> made;
    if (failed()) return made;
    for (auto& r : roots) made.push_back(Make(*r, sceneHandle, parent));
    // Waits until every root is made, because a reference may point to an object that comes later
    // in the file.
    for (auto& s : scopes) Resolve(*s);
    World::Current().Awaken(made);
    return made;
}

namespace {
// Searches direct children only; among children of the same name the first one wins.
GameObject* ChildNamed(GameObject* g, const std::string& name) {
    for (Transform* t : g->transform().children())
        if (t->gameObject().name == name) return &t->gameObject();
    return nullptr;
}
}  // namespace

// Sets ok to false only when a path leads nowhere. Null values, empty paths and unusable copy
// entries give null with ok still true.
GameObject* ObjectPlan::ResolveObject(const PlanScope& scope, const json& v, const std::string& where, bool& ok) {
    ok = true;
    if (v.is_null()) return nullptr;
    if (scope.copy) {
        // Inside the copied subtree: the copy; outside: the same object as the original's.
        if (!v.is_object() || !v.contains("$ref")) return nullptr;
        // {"$ref": 2} means objects[2], the original; the map then tells whether a copy stands in
        // for it.
        size_t i = v["$ref"].get<size_t>();
        if (i >= scope.copy->objects.size()) return nullptr;
        GameObject* orig = scope.copy->objects[i];
        auto it = scope.copy->objectMap.find(orig);
        return it != scope.copy->objectMap.end() ? it->second->made : orig;
    }
    const std::string& path = v.get_ref<const std::string&>();
    if (path.empty()) return nullptr;
    std::vector<std::string> segs;
    size_t start = 0;
    while (true) {
        // "A/B" gives "A" and "B", while "A/" gives "A" and an empty name, which then has to match
        // a child.
        size_t slash = path.find('/', start);
        segs.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    GameObject* g = nullptr;
    for (PlannedObject* r : scope.roots) {
        if (!r->made) continue;
        // In a template the first segment may be the root's own name or templateRootName.
        if (r->made->name == segs[0] || (scope.isTemplate && segs[0] == scope.templateRootName)) {
            g = r->made;
            break;
        }
    }
    for (size_t i = 1; g && i < segs.size(); ++i) g = ChildNamed(g, segs[i]);
    if (!g) {
        ok = false;
        Log::Error(where + ": no object at path '" + Log::Excerpt(path) + "'" +
                   (scope.isTemplate ? " (paths start with the template root '" + scope.templateRootName + "')"
                                     : " (paths start with a root object of the scene)"));
    }
    return g;
}

Component* ObjectPlan::ResolveComponent(const PlanScope& scope, const PendingRef& ref, const json& v, bool& ok) {
    ok = true;
    if (v.is_null()) return nullptr;
    if (scope.copy) {
        if (!v.is_object() || !v.contains("$cref")) return nullptr;
        size_t i = v["$cref"].get<size_t>();
        if (i >= scope.copy->components.size()) return nullptr;
        Component* orig = scope.copy->components[i];
        auto it = scope.copy->componentMap.find(orig);
        return it != scope.copy->componentMap.end() ? it->second : orig;
    }
    GameObject* g = ResolveObject(scope, v, ref.where, ok);
    // A bad path has already been logged with ok false, and an empty path is a plain null, so
    // nothing is added here.
    if (!g) return nullptr;
    Component* c = ref.pick ? ref.pick(*g) : nullptr;
    if (!c) {
        ok = false;
        Log::Error(ref.where + ": object '" + Log::Excerpt(v.get_ref<const std::string&>()) + "' has no component of the type this field needs");
    }
    return c;
}

void ObjectPlan::Resolve(const PlanScope& scope) {
    bool ok;
    for (const PendingRef& r : scope.refs) {
        switch (r.kind) {
            case PendingRef::Kind::Object:
                *r.object = ResolveObject(scope, r.value, r.where, ok);
                break;
            case PendingRef::Kind::ObjectList: {
                std::vector<GameObject*> out;
                // An entry that can't be resolved stays in the list as null, so the others keep
                // their positions; a null value gives an empty list.
                for (const json& e : r.value) out.push_back(ResolveObject(scope, e, r.where, ok));
                *r.objects = std::move(out);
                break;
            }
            case PendingRef::Kind::Component:
                if (r.setComponent) r.setComponent(ResolveComponent(scope, r, r.value, ok));
                break;
            case PendingRef::Kind::ComponentList: {
                std::vector<Component*> out;
                for (const json& e : r.value) out.push_back(ResolveComponent(scope, r, e, ok));
                if (r.setComponents) r.setComponents(std::move(out));
                break;
            }
        }
    }
}

}  // namespace engine
