// Whole-process render benchmark: the demo scene (with its own HUD) plus 60 UI widgets and about
// 300 live particles
// at 1280x720, vsync off. Prints the launch-to-first-frame time (when started through t0exec,
// which stamps T0_US) and the median frame time, in the same key=value shape as the floor program.
//
// usage: bench_render [FRAMES] [WxH] [RESOURCE_DIR]
// QF_BENCH_NOUI=1 / QF_BENCH_NOSPARKS=1 leave the UI / the extra particles out (to see
// what each costs); QF_MSAA=N forces the renderer's multisampling.
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Install.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Install.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Install.h"

namespace {

// Wall-clock time, because it is compared with T0_US, which another process stamped. Seconds are
// widened before the multiplication; 2 s and 500,000 ns give 2,000,500.
long long RealtimeUs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (long long)ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

// A steady clock has no meaningful zero, so use differences between two calls. Unlike RealtimeUs,
// it does not jump when the system time is adjusted.
double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Picks the nearest rank without interpolating; the vector is taken by value because it gets
// sorted. With 600 times, p = 0.5 gives 299.5 + 0.5, index 300, and p = 0.9 gives 539.6, cut to
// index 539. The min holds p = 1 at the last element, and an empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(std::min<double>(double(v.size() - 1), p * double(v.size() - 1) + 0.5));
    return v[i];
}

// 60 real widgets on the demo's canvas, in a game HUD's proportions: 20 buttons with labels,
// 20 slim bars with horizontal fills, 10 radial timers, 10 labels. Returns the fills to animate.
std::vector<engine::Image*> AddWidgets(engine::Transform* canvas) {
    using namespace engine;
    std::vector<Image*> fills;
    // Both anchors sit on one point of the parent, so size is the widget's own size and pos is its
    // offset from that point.
    auto widget = [&](const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    };
    // The anchors span the whole parent, so inset is added to the parent's size instead of being a
    // size itself: {-4, -4} inside a 200 x 12 bar leaves 196 x 8.
    auto stretch = [&](const char* name, Transform* parent, glm::vec2 inset) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = inset;
        return go;
    };
    for (int i = 0; i < 20; ++i) {
        // Two rows of ten hung from the top left; i % 10 is the column and the integer division i
        // / 10 the row. Button 13 lands at x = 80 + 3 * 124 = 452, y = -110 - 52 = -162.
        GameObject* b = widget("BenchButton", canvas, {0, 1}, {80.0f + (i % 10) * 124.0f, -110.0f - (i / 10) * 52.0f}, {116, 42});
        auto* img = b->AddComponent<Image>();
        img->color = Color(0.1f, 0.3f, 0.6f, 0.85f);
        img->cornerRadius = 12;
        b->AddComponent<Button>();
        auto* label = stretch("Label", &b->transform(), {0, 0})->AddComponent<Text>();
        label->text = "Level " + std::to_string(i + 1);
        label->fontSize = 16;
        label->alignment = TextAnchor(4);
    }
    for (int i = 0; i < 20; ++i) {
        // Four rows of five, counted up from the bottom left: bar 7 is in column 2, row 1, at x =
        // 630, y = 108.
        GameObject* bg = widget("BenchBar", canvas, {0, 0}, {130.0f + (i % 5) * 250.0f, 90.0f + (i / 5) * 18.0f}, {200, 12});
        auto* back = bg->AddComponent<Image>();
        back->color = Color(0, 0, 0, 0.4f);
        back->cornerRadius = 6;
        auto* fill = stretch("Fill", &bg->transform(), {-4, -4})->AddComponent<Image>();
        fill->color = Color(0.95f, 0.75f, 0.2f, 1);
        // The fill is inset by 2 on each side, so its radius is 2 less than the 6 of the bar
        // behind it and the curves stay parallel.
        fill->cornerRadius = 4;
        fill->fillMethod = FillMethod::Horizontal;
        fills.push_back(fill);
    }
    for (int i = 0; i < 10; ++i) {
        // One column down the right edge, from y = -130 to y = -580. The corner radius of 22 is
        // half of the 44 side, which rounds the square into a disc.
        GameObject* t = widget("BenchTimer", canvas, {1, 1}, {-40.0f, -130.0f - i * 50.0f}, {44, 44});
        auto* img = t->AddComponent<Image>();
        img->color = Color(0.9f, 0.2f, 0.2f, 0.9f);
        img->cornerRadius = 22;
        img->fillMethod = FillMethod::Radial360;
        fills.push_back(img);
    }
    for (int i = 0; i < 10; ++i) {
        auto* text = widget("BenchLabel", canvas, {0, 0.5f}, {90, 150.0f - i * 30.0f}, {160, 26})->AddComponent<Text>();
        text->text = "<b>Score</b> " + std::to_string(1000 * i);
        text->fontSize = 18;
    }
    // Holds 30 pointers, the bars first and then the timers. The objects stay in the scene, so the
    // pointers are good as long as those widgets are not destroyed.
    return fills;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    long long t0 = 0;
    if (const char* e = std::getenv("T0_US")) t0 = std::atoll(e);
    engine::Log::SetEcho(false);

    engine::Engine engine;
    engine::EngineConfig config;
    config.headless = false;
    config.windowWidth = 1280;
    config.windowHeight = 720;
    // sscanf overwrites just the numbers it can read, so a malformed size keeps the defaults:
    // "1920" alone gives 1920 x 720.
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &config.windowWidth, &config.windowHeight);
    if (argc > 3) config.resourceDir = argv[3];  // another resources folder (scene variations)
    config.windowSizeGiven = true;
    engine::InstallResources(engine, config);
    engine::InstallRender(engine, config);
    engine::InstallUi(engine, config);
    auto* render = engine.GetSystem<engine::RenderSystem>();
    // Asking for a window in the config does not guarantee one, so the engine's own state is
    // checked before the window is used below.
    if (engine.headless || !render || !render->window()) {
        std::fprintf(stderr, "bench_render: no OpenGL window (run under xvfb-run)\n");
        return 1;
    }
    // With vsync on, frame times would follow the display's refresh instead of the cost of the
    // work.
    render->window()->SetVSync(false);
    if (!engine.scenes().LoadNow("Demo")) {
        std::fprintf(stderr, "bench_render: the Demo scene did not load\n");
        return 1;
    }
    // Enough sparks that about 300 particles are alive in total with the demo's own effects.
    auto* extra = engine::GameObject::Create("BenchSparks");
    extra->transform().SetPosition({-1.5f, 0.5f, 6});
    extra->transform().SetEulerAngles({-80, 0, 0});
    auto* ps = extra->AddComponent<engine::ParticleSystem>();
    // At 110 a second and a lifetime of 2 s, about 220 of these sparks are alive at once; the
    // demo's effects supply the rest. A rate of 0 keeps the object but emits nothing over time.
    ps->emissionRate = std::getenv("QF_BENCH_NOSPARKS") ? 0 : 110;
    ps->startLifetime = 2;
    ps->startSpeed = 1.5f;
    ps->startSize = 0.06f;
    ps->startColor = engine::Color(1, 0.6f, 0.2f, 1);
    ps->additive = true;
    ps->gravityModifier = 0.2f;
    ps->randomSeed = 5;
    // Running 2.5 s ahead goes past the 2 s lifetime, so births and deaths already balance in the
    // first measured frame. The fixed seed above is set first so that runs stay comparable.
    ps->Simulate(2.5f, true, true);
    ps->Play();
    // The demo's own effects are run ahead as well, so that the load does not climb during the
    // measurement. The new system is skipped because it has had its turn.
    for (auto* p : engine::GameObject::FindObjectsOfType<engine::ParticleSystem>())
        if (p != ps) {
            p->Simulate(4.0f, true, true);
            p->Play();
        }
    std::vector<engine::Image*> fills;
    if (!std::getenv("QF_BENCH_NOUI")) {
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        if (!canvas) {
            std::fprintf(stderr, "bench_render: the Demo scene has no Canvas\n");
            return 1;
        }
        fills = AddWidgets(&canvas->transform());
    } else if (engine::GameObject* canvas = engine::GameObject::Find("Canvas")) {
        // Without the UI, the demo's own HUD is hidden along with the canvas, not merely the extra
        // widgets left out.
        canvas->SetActive(false);
    }
    // This frame ends the launch measurement and stays out of the frame times, so first-use costs
    // do not distort the median.
    engine.Frame(1.0f / 60);
    // Microseconds to milliseconds; -1 marks a run without a usable T0_US.
    double ttff = t0 > 0 ? (RealtimeUs() - t0) / 1000.0 : -1;

    std::vector<double> times;
    times.reserve(size_t(frames));
    double prev = NowMs();
    int particles = 0;
    for (int f = 0; f < frames && !engine.quitRequested(); ++f) {
        // The sine keeps the amount within 0 to 1, and adding i shifts the phase so the widgets
        // differ. One full swing takes about 377 frames. Changing the fills keeps the UI from
        // being a still picture.
        for (size_t i = 0; i < fills.size(); ++i) fills[i]->fillAmount = 0.5f + 0.5f * std::sin(f / 60.0f + float(i));
        engine.Frame(1.0f / 60);
        double now = NowMs();
        // Times run from the end of one frame to the end of the next, so the fill updates are
        // included and no gap goes uncounted.
        times.push_back(now - prev);
        prev = now;
        particles = render->backend().stats().particles;
    }
    // These counts describe the last frame drawn, whereas the times printed beside them are taken
    // over the whole run.
    const auto& st = render->backend().stats();
    std::printf("render frames=%d ttff_ms=%.2f median_frame_ms=%.3f p90_frame_ms=%.3f draw_calls=%d meshes=%d triangles=%d "
                "particles=%d ui_quads=%d widgets=60 msaa=%d\n",
                frames, ttff, Percentile(times, 0.5), Percentile(times, 0.9), st.drawCalls, st.meshes, st.triangles, particles,
                st.uiQuads, render->backend().samples());
    return 0;
}
