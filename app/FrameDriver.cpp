/*
 * Runs the engine one frame at a time and slips input in between. Frame() is the single gate: it
 * refuses once a quit or the frame limit is due, takes a delta from NextDelta, steps the engine
 * and adds to the frame and time counts. The waits and input calls all go through it, so they stop
 * for the same reasons. Deadlines are measured in the sum of the deltas, not in wall-clock time.
 * Input goes straight to the engine or, with touch on, through SDL's event queue, and must be
 * placed before the frame that is to see it.
 */
#include "app/FrameDriver.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/ScreenLocator.h"

namespace app {
namespace {
// The engine caps a frame's delta at this; frame time is counted the same way.
constexpr float kMaxDelta = 0.1f;
// A fixed step that divides a span exactly must not cost an extra frame to rounding.
constexpr double kStepSlack = 1e-6;
}  // namespace

// A fixedDt of 0 or less selects the real clock, and one above 0.1 is cut to 0.1, so seconds_
// never runs ahead of the engine's capped time. untilCursor_ copies logStart_, which works because
// logStart_ is declared before it in the class.
FrameDriver::FrameDriver(engine::Engine& engine, float fixedDt, uint64_t maxFrames)
    : engine_(engine),
      fixedDt_(fixedDt > 0 ? std::min(fixedDt, kMaxDelta) : 0.0f),
      maxFrames_(maxFrames),
      logStart_(engine::Log::LineCount()),
      untilCursor_(logStart_) {}

// Moves the search position as well, so an earlier line lets UntilLog find text logged before this
// driver was made.
void FrameDriver::SetLogStart(size_t line) {
    logStart_ = line;
    untilCursor_ = line;
}

float FrameDriver::NextDelta() {
    if (fixedDt_ > 0) return fixedDt_;
    auto now = std::chrono::steady_clock::now();
    // Counted from the time taken for the previous frame, so that frame's own work uses up part of
    // the gap: with a pacing of 0.010 s and 4 ms gone, this sleeps about 6 ms. The clock is read
    // again afterwards so that the delta includes the sleep.
    if (realClockStarted_ && pacing_ > 0) {
        const auto due = last_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<float>(pacing_));
        if (now < due) {
            std::this_thread::sleep_until(due);
            now = std::chrono::steady_clock::now();
        }
    }
    // The first frame has no earlier time to measure from and gets a nominal sixtieth of a second.
    if (!realClockStarted_) {
        realClockStarted_ = true;
        last_ = now;
        return 1.0f / 60.0f;
    }
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    // A two-second stall counts as 0.1 s of frame time.
    return std::clamp(dt, 0.0f, kMaxDelta);
}

// The stop check comes first, so the frame in which the game asks to quit still completes, is
// counted and returns true; the next call returns false. The observer runs last and sees the
// updated totals. lastWall_ leaves out any pacing sleep, which happens in NextDelta.
bool FrameDriver::Frame() {
    if (stopped()) return false;
    float dt = NextDelta();
    const auto t0 = std::chrono::steady_clock::now();
    engine_.Frame(dt);
    lastWall_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames_;
    seconds_ += dt;
    if (observer_) observer_();
    return true;
}

bool FrameDriver::Frames(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i)
        if (!Frame()) return false;
    return true;
}

// The slack absorbs float rounding: fifty steps of 0.02f add up to about 0.99999998, which without
// it would cost a 51st frame for one second.
bool FrameDriver::Seconds(double seconds) {
    const double end = seconds_ + seconds - kStepSlack;
    while (seconds_ < end)
        if (!Frame()) return false;
    return true;
}

// The log is searched before the deadline is checked, so a line written by the last allowed frame
// still counts, and a maxSeconds of 0 just looks at what is there. The cursor moves only on a
// match: after a timeout the same lines can be searched for another text, while a match gives up
// the lines before it.
FrameDriver::WaitResult FrameDriver::UntilLog(const std::string& text, double maxSeconds) {
    const double deadline = seconds_ + maxSeconds - kStepSlack;
    while (true) {
        const size_t count = engine::Log::LineCount();
        for (size_t i = untilCursor_; i < count; ++i) {
            if (engine::Log::LineAt(i).find(text) != std::string::npos) {
                untilCursor_ = i + 1;
                return WaitResult::Found;
            }
        }
        if (seconds_ >= deadline) return WaitResult::TimedOut;
        if (!Frame()) return WaitResult::Stopped;
    }
}

// Same order as UntilLog: pred gets a last look after the final frame, before the wait is called
// timed out.
FrameDriver::WaitResult FrameDriver::Until(const std::function<bool()>& pred, double maxSeconds) {
    const double deadline = seconds_ + maxSeconds - kStepSlack;
    while (true) {
        if (pred()) return WaitResult::Found;
        if (seconds_ >= deadline) return WaitResult::TimedOut;
        if (!Frame()) return WaitResult::Stopped;
    }
}

bool FrameDriver::HasLogSinceStart(const std::string& text) const { return engine::Log::Contains(text, logStart_); }

// Writes to why only on failure. The window's range excludes its far edges: at a width of 1280, x
// = 1279.5 passes and x = 1280 does not.
std::optional<glm::vec2> FrameDriver::Locate(const std::string& name, std::string* why) {
    engine::GameObject* obj = engine::GameObject::Find(name);
    if (!obj) {
        if (why) *why = "no active object is named \"" + name + "\"";
        return std::nullopt;
    }
    auto pos = engine::ScreenLocator::Locate(*obj);
    if (!pos) {
        if (why) *why = "\"" + name + "\" is not on screen (no widget or camera places it)";
        return std::nullopt;
    }
    // A press outside the window would land on nothing (or on whatever the clamp meets).
    if (pos->x < 0 || pos->y < 0 || pos->x >= float(engine_.screenWidth) || pos->y >= float(engine_.screenHeight)) {
        if (why)
            *why = "\"" + name + "\" is placed outside the window, at (" + std::to_string(pos->x) + ", " +
                   std::to_string(pos->y) + ")";
        return std::nullopt;
    }
    return pos;
}

// Finger events need SDL's video side to be running, so a headless engine refuses them. Turning
// touch off always succeeds.
bool FrameDriver::SetTouch(bool on) {
    if (on && (engine_.headless || !SDL_WasInit(SDL_INIT_VIDEO))) return false;
    touch_ = on;
    return true;
}

// SDL measures y downwards and this class upwards, hence the flip: y = 180 in a window 720 high
// becomes 0.75. The deltas are taken from finger_, so it may be updated only after them. The floor
// of 1 avoids dividing by a zero size.
void FrameDriver::PushFinger(uint32_t type, glm::vec2 pos) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    const float w = float(std::max(engine_.screenWidth, 1)), h = float(std::max(engine_.screenHeight, 1));
    // 0..1 of the window from its top-left corner.
    e.tfinger.x = pos.x / w;
    e.tfinger.y = 1.0f - pos.y / h;
    e.tfinger.dx = (pos.x - finger_.x) / w;
    e.tfinger.dy = -(pos.y - finger_.y) / h;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    finger_ = pos;
    SDL_PushEvent(&e);
}

// finger_ is set first so that the down event carries no movement from wherever the finger was
// last.
void FrameDriver::Press(glm::vec2 pos) {
    if (touch_) {
        finger_ = pos;
        PushFinger(SDL_FINGERDOWN, pos);
    } else {
        engine_.input().PointerDown(0, pos);
    }
    Frame();
}

// When the object can't be located, no input is sent and no frame runs.
bool FrameDriver::Press(const std::string& name, std::string* why) {
    auto pos = Locate(name, why);
    if (!pos) return false;
    Press(*pos);
    return true;
}

// The name is looked up once, so an object that moves or vanishes during the press frame does not
// make the tap fail.
bool FrameDriver::Tap(const std::string& name, std::string* why) {
    auto pos = Locate(name, why);
    if (!pos) return false;
    Press(*pos);
    Release();
    return true;
}

// A delta of 90 over 3 frames goes to 30, 60 and 90 from the start. Fewer than one frame is
// treated as one.
void FrameDriver::Move(glm::vec2 delta, int frames) {
    frames = std::max(frames, 1);
    // Moves start where the pointer is (a real mouse may have moved it in a window), or where
    // the finger is.
    const glm::vec2 from = touch_ ? finger_ : engine_.input().position();
    for (int i = 1; i <= frames; ++i) {
        // Each frame goes to its share of the way from the start, so the total is exact.
        const glm::vec2 to = from + delta * (float(i) / float(frames));
        if (touch_) PushFinger(SDL_FINGERMOTION, to);
        else engine_.input().PointerMove(to);
        // A stop on the way leaves the pointer at the step just sent; nothing is released here.
        if (!Frame()) return;
    }
}

// Lifts at the current position, so a drag ends where Move left it.
void FrameDriver::Release() {
    if (touch_) PushFinger(SDL_FINGERUP, finger_);
    else engine_.input().PointerUp(0, engine_.input().position());
    Frame();
}

// With touch on, key down and key up are both queued ahead of the one frame.
void FrameDriver::Back() {
    if (touch_) {
        // What SDL's Android activity sends for the system back button.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.timestamp = SDL_GetTicks();
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_AC_BACK;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&e);
        SDL_Event up = e;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        SDL_PushEvent(&up);
    } else {
        engine_.input().KeyDown(engine::KeyCode::AndroidBack);
    }
    Frame();
}

}  // namespace app
