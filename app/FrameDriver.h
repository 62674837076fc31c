#pragma once
// Steps a booted engine frame by frame and feeds it input, as a player or a test would.
// The script runner and the scene-test fixture both drive the game through this class.
//
// Input is injected into engine.input() between frames and each input call then runs the frames
// that let the game see it:
//   Press        pointer down, then one frame
//   Release      pointer up, then one frame
//   Tap          Press then Release at the centre of the named object (two frames)
//   Move         the pointer moves DX, DY pixels (Y up) spread evenly over FRAMES frames
//   Back         the back key, then one frame
// Coordinates are window pixels with the origin at the bottom-left.
// With touch on, the same calls reach the window as a phone's: SDL finger events (one finger)
// and the Android back key are pushed onto SDL's event queue, and the window turns them into
// input when the frame polls its events. A move may leave the window (the finger is then lifted).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"

namespace engine {
class GameObject;
}

namespace app {

class FrameDriver {
public:
    // fixedDt > 0: every frame advances the clock by exactly fixedDt; 0: by the real time elapsed.
    // maxFrames > 0: no frame runs after that many (the limit of --max-frames).
    FrameDriver(engine::Engine& engine, float fixedDt, uint64_t maxFrames = 0);

    // Real-clock runs only: frames start at least this many seconds apart (the loop sleeps the
    // rest). A headless run has no vsync to hold it back; 0 turns pacing off.
    void SetPacing(float minFrameSeconds) { pacing_ = minFrameSeconds; }

    // One frame. False, and nothing runs, once the game has asked to quit or the limit is reached.
    bool Frame();
    bool Frames(uint64_t n);
    // Runs frames until at least `seconds` of frame time have passed (unscaled, so a paused game
    // clock cannot stall it). With a fixed step that is ceil(seconds / step) frames.
    bool Seconds(double seconds);

    enum class WaitResult { Found, TimedOut, Stopped };
    // Runs frames until a log line contains text, or maxSeconds of frame time pass. Lines are
    // searched from just after the line that ended the previous UntilLog (from the start of the
    // run at first), so a line logged during a tap is still found and waiting twice for the same
    // text waits for two lines. A line already there returns Found without running a frame.
    WaitResult UntilLog(const std::string& text, double maxSeconds);
    // Runs frames until pred() holds (checked before each frame), or maxSeconds pass.
    WaitResult Until(const std::function<bool()>& pred, double maxSeconds);

    // The first active object with that name and its centre on screen. On failure, why says which
    // of the two is missing.
    std::optional<glm::vec2> Locate(const std::string& name, std::string* why = nullptr);
    bool Tap(const std::string& name, std::string* why = nullptr);
    bool Press(const std::string& name, std::string* why = nullptr);
    void Press(glm::vec2 pos);
    void Move(glm::vec2 delta, int frames = 1);
    void Release();
    void Back();
    // False (nothing changes) when touch is asked for without a window.
    bool SetTouch(bool on);
    bool touch() const { return touch_; }

    // Log lines from here on are "this run's" (expect-log, UntilLog). Defaults to the count of
    // lines when the driver was made.
    void SetLogStart(size_t line);
    size_t logStart() const { return logStart_; }
    bool HasLogSinceStart(const std::string& text) const;

    // Called after every frame (the soak's watchdog and counters); empty: none.
    void SetFrameObserver(std::function<void()> fn) { observer_ = std::move(fn); }
    // Wall-clock seconds the engine spent in the latest frame.
    double lastFrameWallSeconds() const { return lastWall_; }

    bool quit() const { return engine_.quitRequested(); }
    bool limitReached() const { return maxFrames_ > 0 && frames_ >= maxFrames_; }
    bool stopped() const { return quit() || limitReached(); }
    uint64_t frames() const { return frames_; }
    double seconds() const { return seconds_; }
    glm::vec2 pointer() const { return engine_.input().position(); }
    float fixedDt() const { return fixedDt_; }
    engine::Engine& engine() const { return engine_; }

private:
    float NextDelta();

    engine::Engine& engine_;
    float fixedDt_;
    uint64_t maxFrames_;
    uint64_t frames_ = 0;
    double seconds_ = 0;
    size_t logStart_;
    size_t untilCursor_;
    void PushFinger(uint32_t type, glm::vec2 pos);
    float pacing_ = 0;
    std::function<void()> observer_;
    double lastWall_ = 0;
    bool touch_ = false;
    glm::vec2 finger_{0};  // where the finger is (it may be outside the window)
    bool realClockStarted_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace app
