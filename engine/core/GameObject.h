#pragma once
// A named scene object with a tag, an activation flag, a transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    int sceneHandle() const { return sceneHandle_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds an already built component (the registry and loaders use this).
    Component* AttachComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsMarkedForDestroy())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsMarkedForDestroy())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children()) ch->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Creates an empty active object in the active scene (under parent when given).
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    // The first active object with this name in the loaded scenes (persistent objects included).
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    // The first enabled component of type T on an active object.
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static std::vector<T*> FindObjectsOfType();

    // Called by Transform when the parent changes (activation may change with it).
    void OnParentChanged(bool wasActiveInHierarchy);

private:
    friend class World;
    friend class Component;
    // What every search sees: an active object, not marked for destroy, not still being built.
    static bool IsFindable(const GameObject* g);

    World* world_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool building_ = false;  // created by a loader, not yet awake
    bool removed_ = false;   // hooks have run; deleted after the destroy pass
    int sceneHandle_ = 0;
    uint64_t seq_ = 0;
};

// Marks an object (and its subtree) or a component for removal at the end of the frame.
void Destroy(GameObject* obj);
void Destroy(Component* c);
// Destroys after a delay in game seconds.
void Destroy(GameObject* obj, float delay);
// Keeps a root object (and its subtree) across scene loads.
void DontDestroyOnLoad(GameObject* obj);

template <class T>
T* Component::GetComponent() const {
    return go_->GetComponent<T>();
}


}  // namespace engine

#include "engine/core/World.h"

template <class T>
T* engine::GameObject::FindObjectOfType() {
    for (GameObject* g : World::Current().Objects())
        if (IsFindable(g))
            for (auto& c : g->components_)
                if (c->enabled() && !c->IsMarkedForDestroy())
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> engine::GameObject::FindObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* g : World::Current().Objects())
        if (IsFindable(g))
            for (auto& c : g->components_)
                if (c->enabled() && !c->IsMarkedForDestroy())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}
