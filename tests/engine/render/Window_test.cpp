// The window's side of input and focus, fed through SDL's own event queue as the OS would.
#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Window.h"

using namespace engine;
using rendertest::GlFixture;

namespace {

// Records what the game sees in Update.
struct Probe : Component {
    int downs = 0, ups = 0, backs = 0;
    glm::vec2 lastDown{-1};
    void Update() override {
        if (Input::GetMouseButtonDown(0)) {
            ++downs;
            lastDown = Input::mousePosition();
        }
        if (Input::GetMouseButtonUp(0)) ++ups;
        if (Input::GetKeyDown(KeyCode::Escape)) ++backs;
    }
};

void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// Keeps the X server's own events of one type out of SDL's queue while it lives. The display is
// shared with the other tests' windows, all opened at the same place under the server's pointer:
// one of them closing over this window moves the pointer into it, and the server reports that
// (a motion to the pointer's place) at whatever frame it gets to it, in between injected events.
class ServerEventsLeftOut {
public:
    explicit ServerEventsLeftOut(Uint32 type) : type_(type) { SDL_EventState(type_, SDL_IGNORE); }
    ~ServerEventsLeftOut() { SDL_EventState(type_, SDL_ENABLE); }
    ServerEventsLeftOut(const ServerEventsLeftOut&) = delete;
    ServerEventsLeftOut& operator=(const ServerEventsLeftOut&) = delete;

private:
    Uint32 type_;
};

void PushKey(SDL_Scancode sc) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
}

}  // namespace

TEST_F(GlFixture, MouseAndFingersArriveOnceAtBottomLeftPixels) {
    // Only injected events move the pointer here; the server's pointer stays out.
    ServerEventsLeftOut serverMotion(SDL_MOUSEMOTION);
    auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
    Frames(3);
    Window* w = render_->window();
    int winW = 0, winH = 0;
    SDL_GetWindowSize(w->sdl(), &winW, &winH);
    float sx = float(w->drawableWidth()) / float(winW), sy = float(w->drawableHeight()) / float(winH);

    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    Frames(1);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_NEAR(probe->lastDown.x, 100 * sx, 0.5f);
    EXPECT_NEAR(probe->lastDown.y, w->drawableHeight() - 50 * sy, 0.5f) << "origin at the bottom-left";
    PushMouse(SDL_MOUSEBUTTONUP, 100, 50);
    Frames(1);
    EXPECT_EQ(probe->ups, 1);

    // Mouse events made up from touches are dropped: the finger events already count.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    Frames(1);
    EXPECT_EQ(probe->downs, 1);

    // The first finger is the pointer; a second one while it is down is ignored.
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Frames(1);
    EXPECT_EQ(probe->downs, 2);
    EXPECT_NEAR(probe->lastDown.x, 0.25f * w->drawableWidth(), 0.5f);
    EXPECT_NEAR(probe->lastDown.y, 0.75f * w->drawableHeight(), 0.5f);
    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Frames(1);
    EXPECT_EQ(probe->ups, 1) << "the second finger's release is not the pointer's";
    PushFinger(SDL_FINGERUP, 7, 0.25f, 0.25f);
    Frames(1);
    EXPECT_EQ(probe->ups, 2);

    // Escape and the Android back key both read as the back key.
    PushKey(SDL_SCANCODE_ESCAPE);
    Frames(1);
    PushKey(SDL_SCANCODE_AC_BACK);
    Frames(1);
    EXPECT_EQ(probe->backs, 2);
}

TEST_F(GlFixture, FocusLossPausesTheClockAndTellsListeners) {
    // The X server's own focus events would race with the calls below: leave them out.
    ServerEventsLeftOut serverWindowEvents(SDL_WINDOWEVENT);
    std::vector<bool> told;
    engine_->focusListeners.push_back([&](bool f) { told.push_back(f); });
    Time::SetTimeScale(0.5f);
    Window* w = render_->window();
    w->SetFocused(false);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    double before = Time::time();
    Frames(3);
    EXPECT_EQ(Time::time(), before) << "game time stands still while unfocused";
    w->SetFocused(false);  // a repeated loss changes nothing
    w->SetFocused(true);
    EXPECT_EQ(Time::timeScale(), 0.5f) << "the scale in force before the loss comes back";
    EXPECT_EQ(told, (std::vector<bool>{false, true}));

    // Going to the background (the app's event watch tells the engine): the window remembers a
    // size changed since, as one of the engine's background listeners.
    SDL_SetWindowSize(w->sdl(), 480, 270);
    engine_->EnterBackground();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(Window::WidthKey(), 0), 480);
    EXPECT_EQ(PlayerPrefs::GetInt(Window::HeightKey(), 0), 270);
    engine_->EnterForeground();
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(told, (std::vector<bool>{false, true, false, true}));
}

TEST_F(GlFixture, QuitEventAsksTheEngineToStop) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Frames(1);
    EXPECT_TRUE(engine_->quitRequested());
}

TEST_F(GlFixture, WindowSizeFollowsResizesAndIsRememberedForTheNextStart) {
    Window* w = render_->window();
    SDL_SetWindowSize(w->sdl(), 500, 300);
    Frames(2);  // the size-changed event
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w->sdl(), &dw, &dh);
    EXPECT_EQ(engine_->screenWidth, dw);
    EXPECT_EQ(engine_->screenHeight, dh);

    // A window closing keeps its windowed size for the next start without --window.
    {
        Window first;
        ASSERT_TRUE(first.Open(*engine_, rendertest::WindowConfig(640, 360)));
        SDL_SetWindowSize(first.sdl(), 520, 310);
        first.Close();
    }
    EXPECT_EQ(PlayerPrefs::GetInt(Window::WidthKey(), 0), 520);
    EXPECT_EQ(PlayerPrefs::GetInt(Window::HeightKey(), 0), 310);
    int ww = 0, wh = 0;
    {
        Window again;
        EngineConfig remembered = rendertest::WindowConfig(640, 360);
        remembered.windowSizeGiven = false;
        ASSERT_TRUE(again.Open(*engine_, remembered));
        SDL_GetWindowSize(again.sdl(), &ww, &wh);
        EXPECT_EQ(ww, 520);
        EXPECT_EQ(wh, 310);
    }
    {
        Window given;  // --window wins over the remembered size
        ASSERT_TRUE(given.Open(*engine_, rendertest::WindowConfig(420, 240)));
        SDL_GetWindowSize(given.sdl(), &ww, &wh);
        EXPECT_EQ(ww, 420);
        EXPECT_EQ(wh, 240);
    }
    w->MakeCurrent();
    Frames(1);  // the game window draws on
}
