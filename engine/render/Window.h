#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (or OpenGL ES 3.0, a phone's),
// resizable, high-DPI aware, F11 / --fullscreen, and its last windowed size remembered in the
// preference store. Turns SDL events into engine input: pointer positions are drawable pixels
// with the origin at the bottom-left; the first finger down is the primary pointer, a second is
// ignored, and the pointer is released where the first finger leaves the window.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Config.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Engine;

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with the reason logged) when there is no video driver, no window or no GL 3.3 context.
    bool Open(Engine& engine, const EngineConfig& config);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Phase 1: drains SDL's queue into the engine (input, quit, focus, size).
    void PollEvents();
    void Swap();
    // Makes this window's GL context the current one (after another window's was).
    void MakeCurrent();
    void SetVSync(bool on);
    // Drops the GL context and makes a new one, as a phone does when the app goes to the
    // background and back: every GPU object goes with the old one. The listener runs between
    // the two, with no context current. False (logged) when no new context could be made.
    bool RecreateContext();
    void SetContextLostListener(std::function<void()> f) { onContextLost_ = std::move(f); }
    bool es() const { return es_; }
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    SDL_Window* sdl() const { return window_; }

    // Focus change: remembers the windowed size on a loss, then Engine::SetFocused (the game
    // clock stops while unfocused). Going to the background is not an event of the window: the
    // app's event watch tells the engine at once (app/BackgroundWatch.h); the window then
    // remembers its size as one of the engine's background listeners.
    void SetFocused(bool focused);

    // Preference keys of the remembered windowed size.
    static std::string WidthKey();
    static std::string HeightKey();

private:
    void Handle(const SDL_Event& e);
    void UpdateSize();
    void SaveSize();

    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    int savedW_ = 0, savedH_ = 0;
    bool fullscreen_ = false;
    bool es_ = false;
    std::function<void()> onContextLost_;
    int64_t primaryFinger_ = -1;
    bool fingerDown_ = false;
    bool videoStarted_ = false;
    int backgroundListener_ = 0;
};

}  // namespace engine
