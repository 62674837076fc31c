#pragma once
// The registry of live objects and the lifecycle rules: creation order, Awake/OnEnable at
// creation, Start before the first Update, deferred destruction, activation changes.
#include <memory>
#include <ranges>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Engine systems that keep pointers into objects (tweens) hear of a destroy at once, inside
    // the Destroy() call, while the object, its components and its scene still exist.
    class DestroyObserver {
    public:
        virtual ~DestroyObserver() = default;
        // Once for every object of a destroyed subtree, each parent before its children. Its
        // components get no call of their own: they go with it.
        virtual void OnObjectMarkedForDestroy(GameObject& obj) { (void)obj; }
        // A component destroyed on its own.
        virtual void OnComponentMarkedForDestroy(Component& c) { (void)c; }
    };
    // An observer must unsubscribe before it is deleted; either call is safe from inside a
    // notification.
    void Subscribe(DestroyObserver* o);
    void Unsubscribe(DestroyObserver* o);

    static World& Current();

    // Objects in creation order (a view of GameObject*); slots of removed objects are compacted at
    // the end of the frame.
    auto Objects() const {
        return objects_ | std::views::transform([](const std::unique_ptr<GameObject>& g) { return g.get(); });
    }

    // Creates an object in the given scene. A building object gets no Awake until Awaken().
    GameObject* CreateObject(const std::string& name, int sceneHandle, bool building = false);
    // Awake + OnEnable for every building object of the subtree that is active (pre-order).
    void Awaken(GameObject* root);
    // The same for several roots of one file: every root leaves the building state before the
    // first Awake, so each Awake can find every object of the file.
    void Awaken(const std::vector<GameObject*>& roots);

    void MarkDestroy(GameObject* obj);
    void MarkDestroy(Component* c);
    // Removes everything marked, children first (phase 8 of the frame).
    void FlushDestroyed();
    // Destroys every object of a scene at once (scene change).
    void DestroyScene(int sceneHandle);
    void DestroyAll();

    // Start phase: every ready component that has not started, by execution order then creation.
    void RunStarts();
    // Update phase.
    void RunUpdates();

    // Activation and component bookkeeping (called by GameObject and Component).
    void OnComponentAttached(Component* c);
    void ActivationChanged(GameObject* obj, bool wasActive);
    void ParentChanged(GameObject* obj, bool wasActive);
    void ComponentEnabledChanged(Component* c);
    void SetScene(GameObject* root, int sceneHandle);

    size_t liveObjectCount() const { return liveObjects_; }

private:
    // The run order of Start and Update: execution order, then the creation order of the
    // objects, then the order components were added to their object.
    static bool RunsBefore(const Component* a, const Component* b);
    void ActivateComponent(Component* c);    // Awake if needed, then OnEnable if enabled
    // The one teardown path: WindDown on deactivation; WindDown then Retire on destruction.
    void CallOnDisable(Component* c);        // OnDisable if OnEnable ran
    void StopTimedWork(Component* c);        // its routines and repeating calls
    void WindDown(Component* c);             // OnDisable, then stop routines and calls
    void Retire(Component* c);               // OnDestroy if it woke, then forget it
    void QueueStart(Component* c);
    void AddToUpdateList(Component* c);
    void CompactUpdateList();                // drops holes and components without frame work
    void MergePendingUpdates();
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void ForgetComponent(Component* c);
    void PurgeDeadFromLists();
    template <class Fn>
    void NotifyDestroyObservers(Fn&& fn);

    std::vector<std::unique_ptr<GameObject>> objects_;  // the world owns every object it made
    std::vector<Component*> updateList_;   // by (execution order, creation)
    std::vector<Component*> startQueue_;
    std::vector<Component*> pendingUpdate_;
    std::vector<GameObject*> graveyard_;  // removed this destroy pass, children first; freed at its end
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<GameObject*> destroyQueue_;  // every marked object, in marking order
    std::vector<Component*> componentDestroyQueue_;
    uint64_t nextSeq_ = 1;
    size_t liveObjects_ = 0;
    bool updateListDirty_ = false;
    bool listsHaveDead_ = false;
    std::vector<DestroyObserver*> destroyObservers_;  // null: unsubscribed during a notification
    int notifying_ = 0;
};

}  // namespace engine
