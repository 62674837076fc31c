/*
 * Runs coroutines and delayed calls from the engine's frame and clock. An awaitable notes in the
 * routine's state what it waits for, RunFrame tests that note through Ready, and Resume runs the
 * coroutine to its next wait or its end. End-of-frame waits have a pass of their own. Code run
 * from here may start, stop or cancel entries in the same lists, so stopping a running routine or
 * cancelling a call just sets a flag, and RunFrame removes the leftovers last.
 */
#include "engine/routine/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Absorbs rounding in summed frame times: ten steps of 0.1 add up to 0.9999999999999999 in a
// double, which still satisfies a wait of 1.
constexpr double kTimeEpsilon = 1e-6;

Scheduler& Current() { return Engine::Get().scheduler(); }

void SuspendOn(Routine::Handle h, WaitKind kind) {
    RoutineState* s = h.promise().state;
    s->wait = kind;
    s->suspendFrame = Current().frame();
}
}  // namespace

// --- Awaitables

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Only sets the flag, because Resume is still inside handle.resume(). Once that returns,
    // Finish destroys the frame.
    if (h.promise().state) h.promise().state->done = true;
}

// The exception ends here. The coroutine then reaches its final suspension and counts as done, so
// a parent or a waiter carries on as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A timed routine stopped on an error: ") + e.what());
    } catch (...) {
        Log::Error("A timed routine stopped on an unknown error");
    }
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineState* ps = parent.promise().state;
    // A parent stopped while it ran (its owner was destroyed) starts nothing more: it suspends
    // here and the scheduler destroys its frame.
    if (ps->stopped) return true;
    auto parentShared = ps->self.lock();
    // Runs the child up to its first wait. If it ends there, Finish leaves the parent alone
    // because it is still marked running, and returning false below lets it continue.
    RoutineHandle h = Current().Start(std::move(child), ps->ownerRaw, ps);
    const auto& cs = h.state();
    if (!cs || cs->done || cs->stopped) return false;  // finished synchronously: carry on
    ps->wait = WaitKind::Child;
    // Also needed when the parent was stopped while the child started: Resume then destroys the
    // parent's frame, and DestroyFrame finds the child through this link and stops it.
    ps->awaited = cs;
    ps->suspendFrame = Current().frame();
    return true;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
    RoutineState* st = h.promise().state;
    st->awaited = s;
    SuspendOn(h, WaitKind::Handle);
}

void Wait::await_suspend(Routine::Handle h) const {
    SuspendOn(h, WaitKind::Time);
    // A wait of 0 is due at once, but Ready also asks for a later frame.
    h.promise().state->resumeAt = Current().time() + double(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const { SuspendOn(h, WaitKind::Frame); }

void EndOfFrame::await_suspend(Routine::Handle h) const {
    SuspendOn(h, WaitKind::EndOfFrame);
    h.promise().state->eofGeneration = Current().eofGeneration();
}

void WaitUntil::await_suspend(Routine::Handle h) {
    SuspendOn(h, WaitKind::Until);
    h.promise().state->pred = std::move(pred);
}

void WaitWhile::await_suspend(Routine::Handle h) {
    SuspendOn(h, WaitKind::While);
    h.promise().state->pred = std::move(pred);
}

// --- Scheduler

Scheduler::~Scheduler() { Clear(); }

// The state is complete and listed before the first Resume, since that first stretch can already
// await, start or stop routines. The returned handle may belong to a routine that has ended; an
// invalid routine gives an empty handle.
RoutineHandle Scheduler::Start(Routine routine, Component* owner, RoutineState* parent) {
    if (!routine.valid()) return {};
    auto s = std::make_shared<RoutineState>();
    s->self = s;
    s->handle = routine.Release();
    s->handle.promise().state = s.get();
    s->owner = owner;
    // The raw pointer is for identity only. Set while the Ref is empty, it tells an owner that is
    // gone from one that was never given.
    s->ownerRaw = owner;
    if (parent) s->parent = parent->self;
    routines_.push_back(s);
    Resume(s);
    return RoutineHandle(s);
}

// The old wait is cleared first because the coroutine sets its next one while it runs. Destroying
// a coroutine that is executing is undefined, so Stop only marks a running one and its frame goes
// after resume returns. Callers pass their own shared pointer, not an element of routines_, which
// may reallocate meanwhile.
void Scheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (!s->handle || s->done || s->stopped) return;
    if (s->ownerRaw && !s->owner.get()) ++orphanResumes_;
    s->running = true;
    s->wait = WaitKind::None;
    s->pred = nullptr;
    s->awaited.reset();
    s->handle.resume();
    s->running = false;
    if (s->stopped) DestroyFrame(s.get());
    else if (s->done) Finish(s.get());
}

void Scheduler::Finish(RoutineState* s) {
    DestroyFrame(s);
    // An owned child that ends resumes its parent at once, as if the child were a plain call.
    if (auto p = s->parent.lock()) {
        if (!p->running && !p->stopped && !p->done && p->wait == WaitKind::Child && p->awaited.get() == s)
            Resume(p);
    }
}

void Scheduler::DestroyFrame(RoutineState* s) {
    if (s->handle) {
        Routine::Handle h = s->handle;
        // Cleared before destroy, so destructors in the frame that call back into the scheduler
        // find no handle to destroy twice.
        s->handle = {};
        h.destroy();
    }
    if (s->awaited) {
        auto child = s->awaited;
        s->awaited.reset();
        // Stops only an owned child. A routine awaited through its handle has another parent or
        // none, and runs on.
        if (child->parent.lock().get() == s) Stop(child);
    }
    s->pred = nullptr;
}

void Scheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->done || s->stopped) return;
    s->stopped = true;
    if (!s->running) DestroyFrame(s.get());
}

void Scheduler::StopAllOwnedBy(Component* owner) {
    // Indexed, with a copied pointer, because destroying a frame runs destructors that may add
    // routines.
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->ownerRaw == owner) Stop(s);
    }
}

// Handle and child waits have no frame check, so a waiter later in the list than the routine it
// awaits can resume in the same pass. EndOfFrame falls to the default, leaving it to
// RunEndOfFrame.
bool Scheduler::Ready(RoutineState& s) const {
    switch (s.wait) {
        case WaitKind::Time: return frame() > s.suspendFrame && time() + kTimeEpsilon >= s.resumeAt;
        case WaitKind::Frame: return frame() > s.suspendFrame;
        case WaitKind::Until: return frame() > s.suspendFrame && s.pred && s.pred();
        case WaitKind::While: return frame() > s.suspendFrame && s.pred && !s.pred();
        case WaitKind::Handle:
        case WaitKind::Child: return !s.awaited || s.awaited->done || s.awaited->stopped;
        default: return false;
    }
}

void Scheduler::RunFrame() {
    // The count is fixed up front: routines started during the pass have already run their first
    // stretch in Start and are looked at next frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto s = routines_[i];
        if (s->done || s->stopped || s->running) continue;
        if (s->ownerRaw && !s->owner.get()) {
            Stop(s);
            continue;
        }
        if (Ready(*s)) Resume(s);
    }

    // Counted after the routines ran, so calls they scheduled are included, while those scheduled
    // by a call below wait a frame.
    const size_t m = invokes_.size();
    for (size_t i = 0; i < m; ++i) {
        InvokeEntry* e = invokes_[i].get();
        if (e->cancelled) continue;
        if (!e->owner.get()) {
            e->cancelled = true;
            continue;
        }
        if (time() + kTimeEpsilon < e->due) continue;
        // A repeat steps from its old due time, not from now. Due at 1.0 with period 0.1 and run
        // at 1.35, it is next due at 1.1, so missed calls catch up one per frame. The minimum step
        // keeps a period of 0 advancing.
        if (e->period < 0) e->cancelled = true;  // a single call is gone once it runs
        else e->due += std::max(double(e->period), 1e-4);
        // Entries live until the compaction after this pass, so a call that cancels its own
        // entry (or schedules new ones) leaves this one in place while it runs.
        e->fn();
    }
    Compact();
}

void Scheduler::RunEndOfFrame() {
    // Raised before the loop: going from 4 to 5, a routine that waited earlier holds 4 and runs,
    // while one that waits during this pass holds 5 and is left for 6.
    ++eofGeneration_;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto s = routines_[i];
        if (s->done || s->stopped || s->running || s->wait != WaitKind::EndOfFrame) continue;
        if (s->eofGeneration >= eofGeneration_) continue;  // asked during this pass: next frame
        if (s->ownerRaw && !s->owner.get()) {
            Stop(s);
            continue;
        }
        Resume(s);
    }
}

// A dropped state lives on while a RoutineHandle holds it, so IsRunning still answers.
void Scheduler::Compact() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::shared_ptr<RoutineState>& s) {
                                       return (s->done || s->stopped) && !s->running;
                                   }),
                    routines_.end());
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const std::unique_ptr<InvokeEntry>& e) { return e->cancelled; }),
                   invokes_.end());
}

void Scheduler::Invoke(Component* owner, const std::string& name, double due, float period,
                       std::function<void()> fn) {
    auto e = std::make_unique<InvokeEntry>();
    e->owner = owner;
    e->raw = owner;
    e->name = name;
    e->due = due;
    e->period = period;
    e->fn = std::move(fn);
    invokes_.push_back(std::move(e));
}

void Scheduler::CancelInvoke(Component* owner, const std::string& name) {
    // Marks without erasing, since the call being cancelled may be the one now running.
    for (auto& e : invokes_)
        if (e->raw == owner && e->name == name) e->cancelled = true;
}

void Scheduler::CancelAllInvokes(Component* owner) {
    for (auto& e : invokes_)
        if (e->raw == owner) e->cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& name) const {
    for (auto& e : invokes_)
        if (!e->cancelled && e->raw == owner && e->name == name && e->owner.get()) return true;
    return false;
}

// Skips the child links of DestroyFrame, because live children are in the list themselves.
void Scheduler::Clear() {
    for (auto& s : routines_) {
        s->stopped = true;
        if (s->handle) {
            Routine::Handle h = s->handle;
            s->handle = {};
            h.destroy();
        }
        s->awaited.reset();
    }
    routines_.clear();
    invokes_.clear();
}

size_t Scheduler::liveRoutines() const {
    size_t n = 0;
    for (auto& s : routines_)
        if (!s->done && !s->stopped) ++n;
    return n;
}

size_t Scheduler::liveInvokes() const {
    size_t n = 0;
    for (auto& e : invokes_)
        if (!e->cancelled) ++n;
    return n;
}

}  // namespace engine
