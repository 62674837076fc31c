/*
 * Owns the SDL window and its OpenGL context, and feeds SDL's events to the engine as input,
 * focus, size and quit. Open must run before events are polled, as Handle works on the engine it
 * stores. UpdateSize keeps both the size in window points and the size in pixels; Handle needs the
 * two to convert mouse positions. The windowed size goes to PlayerPrefs through SaveSize, called
 * on focus loss, on going to the background, before fullscreen and at Close.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTrace.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {

std::string Window::WidthKey() { return PlayerPrefs::EngineKey("windowWidth"); }
std::string Window::HeightKey() { return PlayerPrefs::EngineKey("windowHeight"); }

Window::~Window() { Close(); }

bool Window::Open(Engine& engine, const EngineConfig& config) {
    engine_ = &engine;
    // Touches arrive as finger events only, or a tap would count twice; the Android back key is
    // delivered to the game instead of closing the activity.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window: cannot start the video driver (") + SDL_GetError() + ")");
        return false;
    }
    videoStarted_ = true;
    StartupTrace::Mark("window: video driver");

    int w = config.windowWidth, h = config.windowHeight;
    // A size given in the config wins over the remembered one; otherwise the config's size is the
    // fallback when nothing is stored.
    if (!config.windowSizeGiven) {
        w = PlayerPrefs::GetInt(WidthKey(), w);
        h = PlayerPrefs::GetInt(HeightKey(), h);
    }
    w = std::clamp(w, 160, 16384);
    h = std::clamp(h, 120, 16384);
    // SaveSize compares with these, so a window that is never resized writes no preference.
    savedW_ = w;
    savedH_ = h;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The window itself is single-sampled: the renderer multisamples the 3D scene into its own
    // target where that is cheap, and draws the UI (anti-aliased in its shader) on top.
    // A phone's OpenGL ES 3.0 (--gl es, or QF_GL=es for a whole test run), else desktop 3.3 core.
    const char* env = std::getenv("QF_GL");
    es_ = config.glEs || (env && std::strcmp(env, "es") == 0);
    // These attributes must be set before the window and the context are created, or they have no
    // effect on them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const std::string kind = es_ ? "an OpenGL ES 3.0 context" : "an OpenGL 3.3 core context";
    std::string lastError;
    window_ = SDL_CreateWindow("Quiverfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) lastError = SDL_GetError();
    StartupTrace::Mark("window: created");
    // The error text is fetched right after each failing call, because Close makes further SDL
    // calls that could replace it.
    if (window_ && !(context_ = SDL_GL_CreateContext(window_))) lastError = SDL_GetError();
    StartupTrace::Mark("window: context");
    if (!context_) {
        Log::Error("Window: cannot create a window with " + kind + " (" + lastError + ")");
        Close();
        return false;
    }
    // The driver may hand back another kind of context than asked for, so the result is checked.
    // epoxy gives the version as major times ten plus minor: 3.3 is 33, ES 3.0 is 30. Higher
    // versions pass.
    if (epoxy_is_desktop_gl() == es_ || epoxy_gl_version() < (es_ ? 30 : 33)) {
        Log::Error("Window: the OpenGL context is not " + kind + " (" + std::to_string(epoxy_gl_version()) + ")");
        Close();
        return false;
    }
    fullscreen_ = config.fullscreen;
    // Density: what --dpi says, else what the display reports, else the 160 dpi of one pixel a dp.
    float ddpi = 0;
    if (config.dpi > 0) ddpi = config.dpi;
    else if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) ddpi = 0;
    // With no usable density the engine keeps the dpi it already has.
    if (ddpi > 0) engine.dpi = ddpi;
    SetVSync(true);
    UpdateSize();
    // The lambda captures this, so Close must remove the listener before the window object goes.
    backgroundListener_ = engine.AddBackgroundListener([this] { SaveSize(); });
    Log::Info("Window: " + std::to_string(drawableW_) + "x" + std::to_string(drawableH_) + " pixels, " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// Also serves as the cleanup for a failed Open and runs again from the destructor, so each step
// tests its own state, which is cleared afterwards. The size is saved first, while the SDL window
// still exists to be asked.
void Window::Close() {
    if (backgroundListener_ && engine_) engine_->RemoveBackgroundListener(backgroundListener_);
    backgroundListener_ = 0;
    if (window_ && !fullscreen_) SaveSize();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

void Window::SetVSync(bool on) {
    if (!context_) return;
    if (on) {
        // Interval -1 asks for adaptive sync, which swaps at once when a frame is late; where that
        // is not supported the call fails and plain sync with 1 is used.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

void Window::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    // Saved while still windowed: once fullscreen_ is true SaveSize returns early.
    if (!fullscreen_) SaveSize();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window: cannot switch fullscreen (") + SDL_GetError() + ")");
        return;
    }
    fullscreen_ = on;
    UpdateSize();
}

bool Window::RecreateContext() {
    if (!window_ || !context_) return false;
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    // Null before the listener runs, so that MakeCurrent and SetVSync do nothing if it calls them,
    // and still null if creation fails below.
    context_ = nullptr;
    if (onContextLost_) onContextLost_();
    // The same attributes as at Open are still set.
    if (!(context_ = SDL_GL_CreateContext(window_))) {
        Log::Error(std::string("Window: the OpenGL context could not be made again (") + SDL_GetError() + ")");
        return false;
    }
    // The swap interval is set for the current context, so the new one needs it again.
    SetVSync(true);
    Log::Info("Window: the OpenGL context was made again");
    return true;
}

void Window::MakeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::UpdateSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    // A zero-sized drawable leaves the engine with its last real size.
    if (engine_ && drawableW_ > 0 && drawableH_ > 0) {
        engine_->screenWidth = drawableW_;
        engine_->screenHeight = drawableH_;
    }
}

void Window::SaveSize() {
    if (!window_ || fullscreen_) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0 || (w == savedW_ && h == savedH_)) return;
    PlayerPrefs::SetInt(WidthKey(), w);
    PlayerPrefs::SetInt(HeightKey(), h);
    savedW_ = w;
    savedH_ = h;
}

void Window::SetFocused(bool focused) {
    if (!engine_) return;
    if (!focused) SaveSize();
    engine_->SetFocused(focused);
}

void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

void Window::Handle(const SDL_Event& e) {
    Engine& eng = *engine_;
    Input& in = eng.input();
    // Window points to drawable pixels, origin moved to the bottom-left.
    auto toPixels = [&](float x, float y) {
        // On a high-DPI display with 1280x720 points and 2560x1440 pixels both factors are 2: a
        // click at (100, 50) becomes (200, 1440 - 100) = (200, 1340).
        float sx = windowW_ > 0 ? float(drawableW_) / float(windowW_) : 1.0f;
        float sy = windowH_ > 0 ? float(drawableH_) / float(windowH_) : 1.0f;
        return glm::vec2(x * sx, float(drawableH_) - y * sy);
    };
    switch (e.type) {
    case SDL_QUIT:
        eng.Quit();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSize();
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocused(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocused(true);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Mouse events that SDL makes from touches are dropped, since the finger cases below
        // already report those.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b < 0) break;
        glm::vec2 p = toPixels(float(e.button.x), float(e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN) in.PointerDown(b, p);
        else in.PointerUp(b, p);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        in.PointerMove(toPixels(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger coordinates are 0..1 of the window, top-left origin.
        const float fx = e.tfinger.x, fy = e.tfinger.y;
        const bool outside = fx < 0 || fy < 0 || fx > 1 || fy > 1;
        // Scaled straight to pixels, with no need for the point factors: (0.25, 0.2) on 1000x500
        // gives (250, 400). Clamping puts a finger outside the window on its edge.
        glm::vec2 p(std::clamp(fx, 0.0f, 1.0f) * float(drawableW_), float(drawableH_) - std::clamp(fy, 0.0f, 1.0f) * float(drawableH_));
        if (e.type == SDL_FINGERDOWN) {
            // While one finger is held, others cannot press; a touch starting outside does not
            // count either.
            if (fingerDown_ || outside) break;
            fingerDown_ = true;
            primaryFinger_ = int64_t(e.tfinger.fingerId);
            in.PointerDown(0, p);
        } else if (fingerDown_ && int64_t(e.tfinger.fingerId) == primaryFinger_) {
            // Lifting the finger and sliding it outside both end up in the release. Afterwards
            // fingerDown_ is false, so the same finger coming back in does nothing until a new
            // touch begins.
            if (e.type == SDL_FINGERMOTION && !outside) {
                in.PointerMove(p);
            } else {
                fingerDown_ = false;
                in.PointerUp(0, p);
            }
        }
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) in.KeyDown(KeyCode::Escape);
        else if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK || e.key.keysym.sym == SDLK_AC_BACK)
            in.KeyDown(KeyCode::AndroidBack);
        else if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
            in.KeyDown(KeyCode::F11);
            SetFullscreen(!fullscreen_);
        }
        break;
    default:
        break;
    }
}

}  // namespace engine
