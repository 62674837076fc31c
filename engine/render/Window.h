#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context,
// resizable, high-DPI aware, F11 / --fullscreen, and its last windowed size remembered in the
// preference store. Turns SDL events into engine input: pointer positions are drawable pixels
// with the origin at the bottom-left; the first finger down is the primary pointer.
#include <cstdint>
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
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    SDL_Window* sdl() const { return window_; }

    // Focus change (also posted from the background event watch): pauses or resumes the game
    // clock and tells the engine's focus listeners.
    void SetFocused(bool focused);

    // Preference keys of the remembered windowed size.
    static std::string WidthKey();
    static std::string HeightKey();

private:
    void Handle(const SDL_Event& e);
    void UpdateSize();
    void SaveSize();
    static int EventWatch(void* self, SDL_Event* e);

    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    int savedW_ = 0, savedH_ = 0;
    bool fullscreen_ = false;
    bool focused_ = true;
    float pausedScale_ = 1.0f;
    int64_t primaryFinger_ = -1;
    bool fingerDown_ = false;
    bool videoStarted_ = false;
};

}  // namespace engine
