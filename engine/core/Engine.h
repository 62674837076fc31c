#pragma once
// The runtime: one per process (tests make a fresh one per case). Runs the frame:
//   1 input and the main-thread queue   2 Start   3 physics (fixed steps, contact callbacks)
//   4 Update   5 routines and repeating calls   6 tweens, then animation   7 render, then
//   end-of-frame routines   8 destruction, then a requested scene change.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/routine/Scheduler.h"

namespace engine {

// A subsystem plugged into the frame (physics, tweens, animation, renderer, audio, window).
class System {
public:
    virtual ~System() = default;
    virtual void OnInput() {}               // phase 1: poll platform events into Input
    virtual void OnPhysics(float dt) { (void)dt; }  // phase 3
    virtual void OnAnimate(float dt) { (void)dt; }  // phase 6, systems in ascending order()
    virtual void OnRender() {}              // phase 7
    virtual void OnEndFrame() {}            // after phase 8
    virtual void OnSceneUnloading(int sceneHandle) { (void)sceneHandle; }
    virtual int order() const { return 0; }
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();              // the current engine; aborts with a message when none
    static Engine* Current() { return current_; }

    World& world() { return world_; }
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    TimeState& time() { return time_; }

    // Systems are owned by the engine and destroyed in reverse order of addition.
    template <class T>
    T* AddSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back(std::move(s));
        SortSystems();
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // One whole frame with the given real elapsed time (capped at 0.1 s).
    void Frame(float realDelta);

    // Tells every system that the scene with this handle is about to be destroyed.
    void NotifySceneUnloading(int sceneHandle) {
        for (auto& s : systems_) s->OnSceneUnloading(sceneHandle);
    }

    // Thread-safe: runs fn on the main thread in phase 1 of the next frame.
    void Post(std::function<void()> fn);

    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Focus listeners are told false when the game clock stops for the platform (the window lost
    // focus, or the game went to the background) and true when it runs again (the audio pauses
    // meanwhile).
    std::vector<std::function<void(bool)>> focusListeners;
    void NotifyFocus(bool focused) {
        for (auto& f : focusListeners) f(focused);
    }

    // The game clock stops while the window is unfocused or the game is in the background, and
    // runs again at the scale in force before once neither holds. Repeated calls change nothing.
    void SetFocused(bool focused);
    // Going to the background takes effect at once, inside the platform's event, not in a later
    // frame: a phone may give the game no further frame. The clock stops, then every background
    // listener runs, oldest first: the hook for whatever must be committed before the process
    // may be killed. The event may come from another thread (Android's UI thread), so listeners
    // must be safe to run beside a frame. EnterForeground lets the clock run again.
    void EnterBackground();
    void EnterForeground();
    bool focused() const { return focused_; }
    bool inBackground() const { return background_; }
    // Returns an id for RemoveBackgroundListener (listeners that die before the engine remove
    // themselves).
    int AddBackgroundListener(std::function<void()> fn);
    void RemoveBackgroundListener(int id);

    // The window size in pixels (the null renderer keeps 1280x720).
    int screenWidth = 1280;
    int screenHeight = 720;
    // The screen's safe area as insets from its edges, window pixels (booted from the config).
    SafeAreaInsets safeArea;
    // The screen's density in dots per inch: --dpi, else what the display reports, else 160, the
    // density at which a density-independent unit (dp) is one pixel.
    float dpi = 160.0f;
    static constexpr float kDpDensity = 160.0f;
    float PixelsPerDp() const { return dpi > 0 ? dpi / kDpDensity : 1.0f; }
    float DpToPixels(float dp) const { return dp * PixelsPerDp(); }
    bool headless = true;

private:
    void SortSystems();
    bool clockStopped() const { return !focused_ || background_; }
    void ApplyClockStop(bool wasStopped);

    static Engine* current_;
    TimeState time_;
    Input input_;
    World world_;
    Scheduler scheduler_{time_};  // reads time_, declared before it
    SceneManager scenes_;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<System*> animateOrder_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    bool quit_ = false;
    bool focused_ = true;
    bool background_ = false;
    float stoppedScale_ = 1.0f;  // the time scale to give back when the clock runs again
    std::mutex lifecycleMutex_;  // focus and background may change on two threads
    std::vector<std::pair<int, std::function<void()>>> backgroundListeners_;
    int nextBackgroundListener_ = 1;
};

}  // namespace engine
