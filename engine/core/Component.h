#pragma once
// Base of every behaviour. The engine calls the hooks below; what is true when each runs:
//
//  Awake      all components of this object exist and their serialised fields (references
//             included) are set; other objects of the same file exist too. Runs once, when the
//             object is first active (inside Instantiate/AddComponent for an active object).
//  OnEnable   after Awake, and each time the component or its object becomes active again.
//  Start      once, before the first Update, in the Start phase of the frame after the component
//             became ready; every object created in the same file has had Awake and OnEnable.
//             Components start (and update) in execution order, then the creation order of
//             their objects, then the order they were added to their object.
//  Update     each frame while the object is active, the component enabled and neither marked
//             for destroy.
//  OnDisable  when the component or its object stops being active, and before OnDestroy.
//  OnDestroy  at the end of the frame in which Destroy() marked the component or its object
//             (children first). What was marked goes even if it was moved out of the marked
//             tree; an object moved into (or created under) a marked tree is marked as it joins
//             and goes with it. A component that never woke (added to an object already marked)
//             gets neither OnDisable nor OnDestroy.
//
// Deactivating the object stops this component's routines and repeating calls; disabling the
// component only stops its Update. Destroy() stops them at once, when it marks: none runs later
// in that frame, and a marked component starts no routine and schedules no call.
#include <functional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *go_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The default marks the component as having no frame work, so the engine stops calling it.
    virtual void Update() { noUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called at once when Destroy() marks this component or its object (before the end of the
    // frame): systems that must forget a component immediately (physics bodies) hook in here.
    virtual void OnMarkedForDestroy() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(Collision& collision) { (void)collision; }

    // Lower runs first in Start and Update; 0 for nearly everything.
    virtual int ExecutionOrder() const { return 0; }
    // The serialised fields (see Fields.h).
    virtual void fields(Fields& f) { (void)f; }
    // The registered type name (filled in by the component registry).
    const std::string& typeName() const { return typeName_; }

    template <class T>
    T* GetComponent() const;

    // Timed routines owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Repeating calls, keyed by name. A delay of 0 runs at the next invocation point of the frame,
    // never inside this call.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float first, float period, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

private:
    friend class GameObject;
    friend class World;
    friend class ComponentRegistry;

    bool OnItsWayOut() const;  // it or its object is marked for destroy

    GameObject* go_ = nullptr;
    std::string typeName_;
    uint64_t seq_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool noUpdate_ = false;
    bool inStartQueue_ = false;
    bool inUpdateList_ = false;
    bool dead_ = false;  // its object or itself was destroyed; dropped from the lists, then deleted
};

}  // namespace engine
