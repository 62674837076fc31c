#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

bool World::RunsBefore(const Component* a, const Component* b) {
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    if (oa != ob) return oa < ob;
    uint64_t ga = a->go_->seq_, gb = b->go_->seq_;
    return ga != gb ? ga < gb : a->seq_ < b->seq_;
}

World& World::Current() { return Engine::Get().world(); }

World::World() = default;
World::~World() { DestroyAll(); }

GameObject* World::CreateObject(const std::string& name, int sceneHandle, bool building) {
    GameObject* g = objects_.emplace_back(std::make_unique<GameObject>(name)).get();
    g->world_ = this;
    g->seq_ = nextSeq_++;
    g->sceneHandle_ = sceneHandle;
    g->building_ = building;
    ++liveObjects_;
    return g;
}

void World::Awaken(GameObject* root) { Awaken(std::vector<GameObject*>{root}); }

void World::Awaken(const std::vector<GameObject*>& roots) {
    // Everything of the subtrees exists before the first Awake.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        g->building_ = false;
        auto& ch = g->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* g : order) {
        if (g->IsMarkedForDestroy() || !g->activeInHierarchy()) continue;
        // Components added during Awake are activated by OnComponentAttached.
        for (size_t i = 0; i < g->components_.size(); ++i) ActivateComponent(g->components_[i].get());
    }
}

void World::OnComponentAttached(Component* c) {
    c->seq_ = nextSeq_++;
    GameObject* g = c->go_;
    if (g->building_) return;
    if (g->activeInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component* c) {
    GameObject* g = c->go_;
    // Nothing wakes on its way out: a component added to (or re-activated on) a marked object
    // gets no Awake or OnEnable, and so no OnDisable or OnDestroy either.
    if (c->IsMarkedForDestroy() || g->IsMarkedForDestroy() || g->building_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    if (c->enabled_ && !c->enableCalled_ && !c->IsMarkedForDestroy() && g->activeInHierarchy()) {
        c->enableCalled_ = true;
        c->OnEnable();
        QueueStart(c);
        AddToUpdateList(c);
    }
}

void World::CallOnDisable(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    c->OnDisable();
}

void World::StopTimedWork(Component* c) {
    Scheduler& s = Engine::Get().scheduler();
    s.StopAllOwnedBy(c);
    s.CancelAllInvokes(c);
}

void World::WindDown(Component* c) {
    CallOnDisable(c);
    // After OnDisable: whatever it scheduled goes too.
    StopTimedWork(c);
}

void World::Retire(Component* c) {
    c->marked_ = true;
    if (c->awoken_) c->OnDestroy();
    ForgetComponent(c);
}

void World::QueueStart(Component* c) {
    if (c->started_ || c->inStartQueue_) return;
    c->inStartQueue_ = true;
    startQueue_.push_back(c);
}

void World::AddToUpdateList(Component* c) {
    if (c->inUpdateList_ || c->noUpdate_) return;
    c->inUpdateList_ = true;
    pendingUpdate_.push_back(c);
}

void World::ComponentEnabledChanged(Component* c) {
    GameObject* g = c->go_;
    if (g->building_ || !g->activeInHierarchy()) return;
    if (c->enabled_) {
        ActivateComponent(c);
    } else {
        CallOnDisable(c);  // Update stops; routines and repeating calls go on
    }
}

void World::ActivationChanged(GameObject* obj, bool wasActive) {
    if (obj->building_) return;
    bool now = obj->activeInHierarchy();
    if (now == wasActive) return;
    // Visit the part of the subtree whose effective activity follows obj.
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g != obj && !g->activeSelf_) continue;
        if (g->building_) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (now) ActivateComponent(c);
            else WindDown(c);
        }
        auto& ch = g->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

void World::SetScene(GameObject* root, int sceneHandle) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneHandle_ = sceneHandle;
        for (Transform* t : g->transform().children()) stack.push_back(&t->gameObject());
    }
}

void World::RunStarts() {
    if (startQueue_.empty()) return;
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    std::stable_sort(batch.begin(), batch.end(), RunsBefore);
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c) continue;  // destroyed while waiting
        if (c->IsMarkedForDestroy() || c->go_->IsMarkedForDestroy()) {
            c->inStartQueue_ = false;
            continue;
        }
        if (!c->enableCalled_) {  // disabled again before it could start: wait for the next enable
            c->inStartQueue_ = false;
            continue;
        }
        c->inStartQueue_ = false;
        c->started_ = true;
        c->Start();
        // A later entry of this batch may have been destroyed and flushed? Never: flushing is phase 8.
    }
}

void World::CompactUpdateList() {
    if (!updateListDirty_) return;
    updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(),
                                     [](Component* c) {
                                         if (!c) return true;
                                         if (c->noUpdate_) {
                                             c->inUpdateList_ = false;
                                             return true;
                                         }
                                         return false;
                                     }),
                      updateList_.end());
    updateListDirty_ = false;
}

void World::MergePendingUpdates() {
    if (pendingUpdate_.empty()) return;
    // The list is sorted and free of holes: sort the newcomers alone and merge them in.
    std::sort(pendingUpdate_.begin(), pendingUpdate_.end(), RunsBefore);
    const auto mid = std::ptrdiff_t(updateList_.size());
    updateList_.insert(updateList_.end(), pendingUpdate_.begin(), pendingUpdate_.end());
    pendingUpdate_.clear();
    std::inplace_merge(updateList_.begin(), updateList_.begin() + mid, updateList_.end(), RunsBefore);
}

void World::RunUpdates() {
    CompactUpdateList();  // holes left by the last destroy pass
    MergePendingUpdates();
    const size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (!c) continue;
        if (!c->started_ || !c->enableCalled_ || c->IsMarkedForDestroy() || c->go_->IsMarkedForDestroy()) continue;
        c->Update();
        if (c->noUpdate_) updateListDirty_ = true;
    }
    CompactUpdateList();
}

void World::Subscribe(DestroyObserver* o) {
    if (o && std::find(destroyObservers_.begin(), destroyObservers_.end(), o) == destroyObservers_.end())
        destroyObservers_.push_back(o);
}

void World::Unsubscribe(DestroyObserver* o) {
    auto it = std::find(destroyObservers_.begin(), destroyObservers_.end(), o);
    if (it == destroyObservers_.end()) return;
    if (notifying_ > 0) *it = nullptr;  // the notification loop is walking the list
    else destroyObservers_.erase(it);
}

template <class Fn>
void World::NotifyDestroyObservers(Fn&& fn) {
    if (destroyObservers_.empty()) return;
    ++notifying_;
    // By index: an observer's callbacks may destroy more objects or subscribe another observer.
    for (size_t i = 0; i < destroyObservers_.size(); ++i)
        if (DestroyObserver* o = destroyObservers_[i]) fn(*o);
    if (--notifying_ == 0)
        destroyObservers_.erase(std::remove(destroyObservers_.begin(), destroyObservers_.end(), nullptr),
                                destroyObservers_.end());
}

void World::MarkDestroy(GameObject* obj) {
    if (obj->IsMarkedForDestroy() || obj->removed_) return;
    // Every object of the subtree is queued on its own, so one moved out of the tree before the
    // end of the frame still goes; one moved in is marked when it joins (ParentChanged).
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->marked_ || g->removed_) continue;  // its subtree was marked with it
        g->marked_ = true;
        destroyQueue_.push_back(g);
        // Hooks may add components or objects: index, and read the children afterwards.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            StopTimedWork(c);
            if (!c->IsMarkedForDestroy()) c->OnMarkedForDestroy();
        }
        NotifyDestroyObservers([g](DestroyObserver& o) { o.OnObjectMarkedForDestroy(*g); });
        auto& ch = g->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

void World::MarkDestroy(Component* c) {
    if (c->IsMarkedForDestroy()) return;
    c->marked_ = true;
    StopTimedWork(c);
    c->OnMarkedForDestroy();
    NotifyDestroyObservers([c](DestroyObserver& o) { o.OnComponentMarkedForDestroy(*c); });
    componentDestroyQueue_.push_back(c);
}

void World::ParentChanged(GameObject* obj, bool wasActive) {
    // Joining a tree marked for destroy marks the newcomer: it goes with the tree. Marked first,
    // so an activation change on the way in wakes nothing.
    Transform* p = obj->transform().parent();
    if (p && p->gameObject().IsMarkedForDestroy()) MarkDestroy(obj);
    ActivationChanged(obj, wasActive);
}

void World::ForgetComponent(Component* c) {
    // The start and update lists drop it in one pass at the end of the destroy pass.
    c->dead_ = true;
    if (c->inStartQueue_ || c->inUpdateList_) listsHaveDead_ = true;
}

void World::PurgeDeadFromLists() {
    if (!listsHaveDead_) return;
    auto dead = [](Component* c) { return c && c->dead_; };
    std::replace_if(startQueue_.begin(), startQueue_.end(), dead, static_cast<Component*>(nullptr));
    std::replace_if(updateList_.begin(), updateList_.end(), dead, static_cast<Component*>(nullptr));
    pendingUpdate_.erase(std::remove_if(pendingUpdate_.begin(), pendingUpdate_.end(), dead), pendingUpdate_.end());
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), static_cast<Component*>(nullptr)),
                      startQueue_.end());
    updateListDirty_ = true;
    listsHaveDead_ = false;
}

void World::DestroyComponentNow(Component* c) {
    GameObject* g = c->go_;
    if (g->removed_) return;
    WindDown(c);
    Retire(c);
    auto& comps = g->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            componentGraveyard_.push_back(std::move(*it));
            comps.erase(it);
            break;
        }
}

void World::DestroyNow(GameObject* obj) {
    if (obj->removed_) return;
    auto children = obj->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyNow(&(*it)->gameObject());
    obj->marked_ = true;
    // Every OnDisable of the object before its first OnDestroy.
    for (size_t i = 0; i < obj->components_.size(); ++i) WindDown(obj->components_[i].get());
    for (size_t i = 0; i < obj->components_.size(); ++i) Retire(obj->components_[i].get());
    // Detach from the parent without activation bookkeeping: the object is gone.
    if (Transform* p = obj->transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform()), sib.end());
    }
    obj->removed_ = true;
    graveyard_.push_back(obj);
}

void World::FlushDestroyed() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) DestroyComponentNow(c);
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        for (GameObject* g : objs) DestroyNow(g);
    }
    PurgeDeadFromLists();
    if (graveyard_.empty() && componentGraveyard_.empty()) return;
    // The removed objects leave the registry into the order they were removed in (children first),
    // which is the order they are freed in.
    std::unordered_map<const GameObject*, size_t> removalOrder;
    for (size_t i = 0; i < graveyard_.size(); ++i) removalOrder.emplace(graveyard_[i], i);
    graveyard_.clear();
    std::vector<std::unique_ptr<GameObject>> dead(removalOrder.size());
    for (std::unique_ptr<GameObject>& g : objects_)
        if (g->removed_) dead[removalOrder.at(g.get())] = std::move(g);
    std::erase(objects_, nullptr);
    std::vector<std::unique_ptr<Component>> deadComps;
    deadComps.swap(componentGraveyard_);
    deadComps.clear();
    for (std::unique_ptr<GameObject>& g : dead) {
        // Children were detached first; clear the child list so nothing points at freed memory.
        g->transform_.children_.clear();
        g->components_.clear();
        g.reset();
        --liveObjects_;
    }
}

void World::DestroyScene(int sceneHandle) {
    for (const std::unique_ptr<GameObject>& g : objects_)
        if (!g->removed_ && !g->transform().parent() && g->sceneHandle_ == sceneHandle) MarkDestroy(g.get());
    FlushDestroyed();
}

void World::DestroyAll() {
    for (const std::unique_ptr<GameObject>& g : objects_)
        if (!g->removed_ && !g->transform().parent()) MarkDestroy(g.get());
    FlushDestroyed();
}

}  // namespace engine
