#pragma once
// Going to the background and coming back, handled inside the platform event. SDL calls an event
// watch as the event is sent (from SDL_PushEvent, or from the OS callback on a phone), while the
// event queue is read only in the next frame, which a phone about to suspend or kill the game may
// never run. So the watch tells the engine at once:
//   SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND   Engine::EnterBackground
//   SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND   Engine::EnterForeground
// The app makes one at boot, headless runs included, and drops it before the engine goes.
union SDL_Event;

namespace engine {
class Engine;
}

namespace app {

class BackgroundWatch {
public:
    explicit BackgroundWatch(engine::Engine& engine);  // starts SDL's event subsystem if needed
    ~BackgroundWatch();
    BackgroundWatch(const BackgroundWatch&) = delete;
    BackgroundWatch& operator=(const BackgroundWatch&) = delete;

    bool watching() const { return watching_; }  // false when SDL's events could not start (logged)

private:
    static int OnEvent(void* self, SDL_Event* e);

    engine::Engine& engine_;
    bool watching_ = false;
};

}  // namespace app
