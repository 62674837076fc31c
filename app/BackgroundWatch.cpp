/*
 * Passes the system's background and foreground events to the engine while SDL is still sending
 * them. Construction starts SDL's events and registers a callback holding this object's address,
 * and destruction undoes both, so the engine must outlive the object.
 */
#include "app/BackgroundWatch.h"

#include <SDL.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace app {

BackgroundWatch::BackgroundWatch(engine::Engine& engine) : engine_(engine) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        engine::Log::Error(std::string("App: cannot start the platform events (") + SDL_GetError() + ")");
        return;
    }
    SDL_AddEventWatch(&BackgroundWatch::OnEvent, this);
    watching_ = true;
}

BackgroundWatch::~BackgroundWatch() {
    // After a failed start nothing was registered and no subsystem reference is held.
    if (!watching_) return;
    SDL_DelEventWatch(&BackgroundWatch::OnEvent, this);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

int BackgroundWatch::OnEvent(void* self, SDL_Event* e) {
    auto* watch = static_cast<BackgroundWatch*>(self);
    switch (e->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        watch->engine_.EnterBackground();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        watch->engine_.EnterForeground();
        break;
    default:
        break;
    }
    return 0;  // SDL ignores what a watch returns; the event stays in the queue either way
}

}  // namespace app
