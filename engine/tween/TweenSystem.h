#pragma once
// Owns every tween and advances them once a frame, in phase 6 before the animation clips.
//
// Order: tweens step in the order they were created, so when several drive the same property the
// one created last writes last and its value is the one seen that frame.
// Clock: a tween created (or restarted) between two steps counts from the previous step, so its
// first step already moves it by that frame's delta; one created inside a tween callback first
// moves at the next frame.
// Callbacks may create, kill or restart any tween, their own included: a tween's storage is only
// recycled after the step in which it died.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace engine {

// It watches the world for destroys, so the tweens bound to an object or component die, and their
// kill callbacks run, inside the Destroy() call, while the target and its scene still exist.
class TweenSystem : public System, public World::DestroyObserver {
public:
    // Phase 6 runs systems by ascending order(): tweens first, then animation clips.
    static constexpr int kOrder = -100;

    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The system of the running engine, or null.
    static TweenSystem* Current() { return current_; }
    // The current system; adds one to the running engine if none was installed. Null (and an
    // error in the log) when no engine runs.
    static TweenSystem* Get();

    void OnAnimate(float dt) override;
    int order() const override { return kOrder; }

    // Steps every live tween to the given game and real clocks (seconds). OnAnimate passes the
    // engine's clocks; benchmarks call this directly.
    void Advance(double gameClock, double realClock);

    // A fresh live tween at the end of the order, counting from the last step.
    Tween* Create();
    // The tween with this slot and id, while its storage has not been recycled (it may be dead).
    Tween* Find(uint32_t slot, uint64_t id) const;

    // Binds a new tween to what it writes into, a GameObject or a Component: it is killed,
    // without touching the target, as soon as the target (or the component's object) is marked
    // for destroy.
    void Bind(Tween& t, Object& target);
    // Ties the tween to one more target as well (replacing the one added before): it then dies
    // with whichever goes first. The owner binding is kept.
    void AddTarget(Tween& t, Object& target);

    void OnObjectMarkedForDestroy(GameObject& obj) override;
    void OnComponentMarkedForDestroy(Component& c) override;

    // Jumps to the end value, then (complete) runs OnComplete; then OnKill. Harmless on a dead one.
    void Kill(Tween& t, bool complete);
    // Jumps to the end value and runs OnComplete; auto-kill then applies as at a normal end.
    void Complete(Tween& t);
    // Puts the captured start value back and plays again from the start.
    void Restart(Tween& t, bool includeDelay);
    void Pause(Tween& t);
    void Play(Tween& t);
    void SetIgnoreTimeScale(Tween& t, bool on);

    // Kills the tweens bound to exactly this target; returns how many.
    int KillTarget(const Object* target, bool complete);
    // Kills, without touching anything, the tweens bound to this object or to one of its
    // components (the object is being destroyed).
    int KillBoundTo(const GameObject* obj);
    void KillAll(bool complete = false);
    // Forgets every tween without running any callback or touching any target. For test
    // fixtures whose callbacks capture locals of the test body (the engine's teardown destroys
    // every object, which would otherwise run the kill callbacks of their tweens). Not from
    // inside a tween callback.
    void Clear();

    size_t ActiveCount() const { return order_.size() - dead_; }
    double Clock(bool unscaled) const { return unscaled ? realClock_ : gameClock_; }

private:
    void Step(Tween& t);
    void Finish(Tween& t);  // end value, completed, OnComplete
    void Die(Tween& t);     // dead, OnKill
    void Recycle();
    // Fills b for target; leaves it empty (with a warning) when the target is neither an object
    // nor a component.
    static void MakeBinding(Tween::Binding& b, Object& target);

    static TweenSystem* current_;
    std::vector<std::unique_ptr<Tween>> slots_;  // stable addresses: callbacks may add tweens
    std::vector<uint32_t> free_;
    std::vector<Tween*> order_;                  // live (and just-killed) tweens by creation
    size_t dead_ = 0;                            // killed but still in order_
    double gameClock_ = 0;
    double realClock_ = 0;
    bool advancing_ = false;
    World* world_ = nullptr;  // the world watched for destroys
};

}  // namespace engine
