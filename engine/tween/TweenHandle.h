#pragma once
// What game code keeps of a tween: a small copyable, weak handle. Every call on a handle whose
// tween is dead, finished and removed, or never existed (a default handle) does nothing, so
// `cameraTween.Kill()` is always safe. Setters return the handle so they chain:
//
//   cameraTween = engine::DOMove(cam, arrowPos, 0.5f).SetAutoKill(false).OnKill([this] { ... });
//   co_await engine::DOScale(panel, 0.0f, 0.3f);   // inside a Routine: until it ends or dies
//
// Callbacks run on the main thread, in phase 6 (or inside the Kill/Complete/Destroy call that
// caused them). A kill callback may run because the bound target is being destroyed: it must not
// reach into that target.
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(uint32_t slot, uint64_t id) : slot_(slot), id_(id) {}

    // Alive: not killed and its target not destroyed. A finished tween with auto-kill off stays
    // active (and restartable) until killed.
    bool IsActive() const;
    // Active, not paused and not finished.
    bool IsPlaying() const;
    // Active and past its end (only seen with auto-kill off).
    bool IsComplete() const;
    // Killed, target gone, or finished: what `co_await` waits for.
    bool IsDone() const { return !IsActive() || IsComplete(); }

    // Stops it where it is (complete: jumps to the end value and runs OnComplete first), then
    // runs OnKill.
    void Kill(bool complete = false) const;
    // Jumps to the end value and runs OnComplete; killed afterwards when auto-kill is on.
    void Complete() const;
    // Puts the start value captured at its first start back and plays again (the delay too,
    // unless includeDelay is false). Works after completion when auto-kill is off.
    void Restart(bool includeDelay = true) const;
    void Pause() const;
    void Play() const;

    // On by default: the tween dies when it completes. Off: it stays, holding its end value.
    TweenHandle SetAutoKill(bool on) const;
    TweenHandle SetEase(Ease ease) const;
    // Seconds before it starts; the start value is read when the delay is over.
    TweenHandle SetDelay(float seconds) const;
    // loops < 0: forever. Yoyo plays every second loop backwards.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Runs on real time, unaffected by the game's time scale (keeps going while it is 0).
    TweenHandle SetIgnoreTimeScale(bool on = true) const;
    // Binds it to a GameObject or Component as well: it dies, without touching anything, when
    // that is destroyed. What it writes into (a transform's object, the target given to To())
    // stays bound too, so it also dies with that. A second call replaces the first one's target.
    TweenHandle SetTarget(Object& target) const;

    // Each replaces the previous callback of its kind (not from inside that same callback).
    TweenHandle OnUpdate(std::function<void()> fn) const;    // after each step's write
    TweenHandle OnComplete(std::function<void()> fn) const;  // once, at the end of the last loop
    TweenHandle OnKill(std::function<void()> fn) const;      // once, when it dies for any reason

    // Seconds per loop, 0 for a dead handle.
    float Duration() const;

    bool operator==(const TweenHandle& o) const { return slot_ == o.slot_ && id_ == o.id_; }

    // Waits (inside a Routine) until the tween completes or dies; at once if it already has.
    struct Awaiter;
    Awaiter Wait() const;
    Awaiter operator co_await() const;

private:
    Tween* Live() const;  // the live tween, or null

    uint32_t slot_ = 0;
    uint64_t id_ = 0;
};

struct TweenHandle::Awaiter {
    explicit Awaiter(TweenHandle h) : handle(h), until([h] { return h.IsDone(); }) {}
    TweenHandle handle;
    WaitUntil until;
    bool await_ready() const { return handle.IsDone(); }
    void await_suspend(Routine::Handle h) { until.await_suspend(h); }
    void await_resume() const {}
};
inline TweenHandle::Awaiter TweenHandle::Wait() const { return Awaiter(*this); }
inline TweenHandle::Awaiter TweenHandle::operator co_await() const { return Awaiter(*this); }

}  // namespace engine
