/*
 * Drives the game one frame at a time and owns what a frame touches: the clock, input, world,
 * routines, scenes and systems. Frame() first advances the clock, then walks the phases in a fixed
 * order, each system phase going through the sorted animateOrder_. Other threads reach it through
 * Post(), whose queue is drained early in the frame, and through the focus and background calls,
 * which share lifecycleMutex_. The Time functions read the current engine, so they abort when none
 * exists.
 */
#include "engine/core/Engine.h"
#include "engine/core/StartupTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine() {
    if (current_) {
        std::fprintf(stderr, "Only one engine may run at a time\n");
        std::abort();
    }
    current_ = this;
}

Engine::~Engine() {
    // Components unregister from systems in OnDestroy and their destructors, so objects go first,
    // then routines, then the systems themselves (newest first).
    world_.DestroyAll();
    scheduler_.Clear();
    while (!systems_.empty()) systems_.pop_back();
    // Cleared last, so that destructors run above can still call Get().
    current_ = nullptr;
}

Engine& Engine::Get() {
    if (!current_) {
        std::fprintf(stderr, "No engine is running\n");
        std::abort();
    }
    return *current_;
}

// Sorts a separate list because systems_ must keep the order of addition for destruction. The
// stable sort keeps that order among equals: A, B, C with orders 0, 5, 0 run as A, C, B.
void Engine::SortSystems() {
    animateOrder_.clear();
    for (auto& s : systems_) animateOrder_.push_back(s.get());
    std::stable_sort(animateOrder_.begin(), animateOrder_.end(),
                     [](System* a, System* b) { return a->order() < b->order(); });
}

void Engine::Post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

// Acts only when the combined state flips. At scale 0.5, losing focus saves 0.5 and sets 0; going
// to the background then changes nothing, so the saved 0.5 isn't overwritten by 0. Callers hold
// lifecycleMutex_, also while focus listeners run, so those must not call back into functions that
// lock it.
void Engine::ApplyClockStop(bool wasStopped) {
    const bool stopped = clockStopped();
    if (stopped == wasStopped) return;
    if (stopped) {
        stoppedScale_ = time_.timeScale;
        time_.timeScale = 0;
    } else {
        time_.timeScale = stoppedScale_;
    }
    NotifyFocus(!stopped);
}

void Engine::SetFocused(bool focused) {
    std::lock_guard lock(lifecycleMutex_);
    const bool wasStopped = clockStopped();
    focused_ = focused;
    ApplyClockStop(wasStopped);
}

void Engine::EnterBackground() {
    std::vector<std::function<void()>> listeners;
    {
        std::lock_guard lock(lifecycleMutex_);
        if (background_) return;  // the "will" and the "did" event both arrive
        const bool wasStopped = clockStopped();
        background_ = true;
        ApplyClockStop(wasStopped);
        // Copied under the lock, so a listener removed during this round by another one is still
        // called.
        for (auto& [id, fn] : backgroundListeners_) listeners.push_back(fn);
    }
    // Outside the lock: a listener may add or remove listeners.
    for (auto& fn : listeners) fn();
}

void Engine::EnterForeground() {
    std::lock_guard lock(lifecycleMutex_);
    const bool wasStopped = clockStopped();
    background_ = false;
    ApplyClockStop(wasStopped);
}

int Engine::AddBackgroundListener(std::function<void()> fn) {
    std::lock_guard lock(lifecycleMutex_);
    const int id = nextBackgroundListener_++;
    backgroundListeners_.emplace_back(id, std::move(fn));
    return id;
}

void Engine::RemoveBackgroundListener(int id) {
    std::lock_guard lock(lifecycleMutex_);
    std::erase_if(backgroundListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Engine::Frame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    // With realDelta 0.5 and scale 2, dt is 0.1 and deltaTime 0.2; realtime also advances by the
    // capped 0.1.
    float dt = std::min(realDelta, 0.1f);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += double(time_.deltaTime);
    time_.realtime += double(dt);
    ++time_.frameCount;

    // 1. Input and the main-thread queue.
    for (System* s : animateOrder_) s->OnInput();
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(postMutex_);
        // Taking the whole queue lets the functions run unlocked: one that posts again doesn't
        // deadlock, and its new entry waits for the next frame.
        posted.swap(posted_);
    }
    for (auto& fn : posted) fn();

    // 2. Start.
    world_.RunStarts();
    StartupTrace::Mark("frame: starts");
    // 3. Physics.
    for (System* s : animateOrder_) s->OnPhysics(time_.deltaTime);
    // 4. Update.
    world_.RunUpdates();
    StartupTrace::Mark("frame: physics, updates");
    // 5. Routines and repeating calls.
    scheduler_.RunFrame();
    // 6. Tweens, then animation (by system order).
    for (System* s : animateOrder_) s->OnAnimate(time_.deltaTime);
    StartupTrace::Mark("frame: routines, animation");
    // 7. Render, then end-of-frame routines.
    for (System* s : animateOrder_) s->OnRender();
    scheduler_.RunEndOfFrame();
    // 8. Destruction, then a due scene change.
    world_.FlushDestroyed();
    scenes_.EndOfFrame();
    for (System* s : animateOrder_) s->OnEndFrame();
    StartupTrace::Mark("frame: end");
    // Last, so every phase of this frame sees the same input edges.
    input_.ClearFrameEdges();
}

// --- Time

float Time::deltaTime() { return Engine::Get().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Get().time().unscaledDeltaTime; }
double Time::time() { return Engine::Get().time().time; }
double Time::realtimeSinceStartup() { return Engine::Get().time().realtime; }
uint64_t Time::frameCount() { return Engine::Get().time().frameCount; }
float Time::timeScale() { return Engine::Get().time().timeScale; }
void Time::SetTimeScale(float s) { Engine::Get().time().timeScale = std::max(0.0f, s); }

}  // namespace engine
