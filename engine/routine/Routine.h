#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   engine::Routine Dialog::close() {
//       co_await engine::Wait(0.3f);        // game seconds
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([&] { return ready; });
//       co_await fadeOut();                 // a child routine: runs now, this one waits for it
//   }
//   handle = StartRoutine(close());
//
// A routine runs synchronously up to its first suspension inside StartRoutine. It is resumed only
// by the engine's frame (phase 5 for frame, time and condition waits, phase 7 for EndOfFrame).
// Every wait counts from the engine's clock at the moment it is awaited, wherever that is.
// When its owner is marked for destroy or deactivated it is stopped: its frame is destroyed and
// it is never resumed again (a routine that destroys its own owner runs on to its next wait).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

class Component;
struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return bool(h_); }

    // Awaiting a routine that was not started runs it as a child of the awaiting routine (same
    // owner); stopping the parent stops the child.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle h_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() { return !child.valid(); }
    bool await_suspend(Handle parent);
    void await_resume() {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

enum class WaitKind { None, Time, Frame, EndOfFrame, Until, While, Handle, Child };

struct RoutineState {
    Routine::Handle handle;
    Ref<Component> owner;
    Component* ownerRaw = nullptr;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    uint64_t suspendFrame = 0;
    uint64_t eofGeneration = 0;
    std::function<bool()> pred;
    std::shared_ptr<RoutineState> awaited;  // a handle or an owned child
    std::weak_ptr<RoutineState> parent;     // set on owned children
    std::weak_ptr<RoutineState> self;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

// A started routine. Awaiting it waits until it ends (or is stopped).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : s_(std::move(s)) {}
    bool IsRunning() const { return s_ && !s_->done && !s_->stopped; }
    explicit operator bool() const { return bool(s_); }
    const std::shared_ptr<RoutineState>& state() const { return s_; }
    void reset() { s_.reset(); }
    bool operator==(const RoutineHandle& o) const { return s_ == o.s_; }

    struct Awaiter {
        std::shared_ptr<RoutineState> s;
        bool await_ready() const { return !s || s->done || s->stopped; }
        void await_suspend(Routine::Handle h);
        void await_resume() {}
    };
    Awaiter operator co_await() const { return Awaiter{s_}; }

private:
    std::shared_ptr<RoutineState> s_;
};

// --- Awaitables (only inside an engine::Routine).

// Resumes in the first routine phase at least `seconds` of game time after the moment it was
// awaited, and never in that same frame.
struct Wait {
    explicit Wait(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Resumes in the frame after the one it was awaited in, never the same one.
struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Resumes after the render of the frame it was awaited in (of the next frame when awaited during
// the end-of-frame pass itself or after it).
struct EndOfFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Resumes in the first frame (after this one) in which pred() is true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

// Resumes in the first frame (after this one) in which pred() is false.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

}  // namespace engine
