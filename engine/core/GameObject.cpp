/*
 * Handles activation, component attachment, lookup and delayed or immediate destruction of scene
 * objects. Whether an object is active is worked out on demand from its own flag and those of its
 * ancestors, and a change is passed to the World together with the state from before it. Searches
 * walk the World's object list through one shared filter. Destroy calls only pass a mark request
 * to the World, at once or from a scheduled routine.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag flips, because the walk up the parents would afterwards give the new
    // state.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    if (world_) world_->ActivationChanged(this, was);
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
    if (world_) world_->ParentChanged(this, wasActiveInHierarchy);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->go_ = this;
    components_.push_back(std::move(c));
    // The World hears of the component only after its owner is set and the list holds it.
    if (world_) world_->OnComponentAttached(raw);
    return raw;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    World& w = World::Current();
    // A child takes its parent's scene handle, so a child of a persistent object is persistent
    // too.
    int scene = parent ? parent->gameObject().sceneHandle() : Engine::Get().scenes().activeHandle();
    GameObject* g = w.CreateObject(name, scene);
    if (parent) g->transform().SetParent(parent, false);
    return g;
}

bool GameObject::IsFindable(const GameObject* g) {
    return g && !g->IsMarkedForDestroy() && !g->building_ && g->activeInHierarchy();
}

GameObject* GameObject::Find(const std::string& name) {
    for (GameObject* g : World::Current().Objects())
        if (IsFindable(g) && g->name == name) return g;
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (GameObject* g : World::Current().Objects())
        if (IsFindable(g) && g->tag == tag) return g;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* g : World::Current().Objects())
        if (IsFindable(g) && g->tag == tag) out.push_back(g);
    return out;
}

Component* Fields::FirstComponent(GameObject& go, bool (*accepts)(Component*)) {
    for (auto& c : go.components())
        if (!c->IsMarkedForDestroy() && accepts(c.get())) return c.get();
    return nullptr;
}

void Destroy(GameObject* obj) {
    if (obj) World::Current().MarkDestroy(obj);
}

void Destroy(Component* c) {
    if (c) World::Current().MarkDestroy(c);
}

void Destroy(GameObject* obj, float delay) {
    if (!obj) return;
    if (delay <= 0) {
        Destroy(obj);
        return;
    }
    // The Ref turns null if the object is deleted during the wait, where a raw pointer would
    // dangle.
    Ref<GameObject> ref(obj);
    // Held by the engine's scheduler through a routine without an owner.
    auto wait = [](Ref<GameObject> target, float d) -> Routine {
        co_await Wait(d);
        if (GameObject* g = target.get()) Destroy(g);
    };
    // Target and delay are parameters because a coroutine copies those into its frame, while
    // captures would die with this local lambda.
    Engine::Get().scheduler().Start(wait(ref, delay), nullptr);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // Passing a nested object moves the root above it.
    GameObject* root = &obj->transform().root()->gameObject();
    World::Current().SetScene(root, SceneManager::kPersistentScene);
}

}  // namespace engine
