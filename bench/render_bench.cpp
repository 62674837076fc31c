// Whole-process render benchmark: the demo scene with 60 UI widgets and about 300 live particles
// at 1280x720, vsync off. Prints the launch-to-first-frame time (when started through t0exec,
// which stamps T0_US) and the median frame time, in the same key=value shape as the floor program.
//
// usage: bench_render [FRAMES] [WxH] [RESOURCE_DIR]
// QF_BENCH_NOUI=1 / QF_BENCH_NOSPARKS=1 leave the widgets / the extra particles out (to see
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
#include "engine/ui/Install.h"

namespace {

long long RealtimeUs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (long long)ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(std::min<double>(double(v.size() - 1), p * double(v.size() - 1) + 0.5));
    return v[i];
}

// A HUD-like layout: buttons, bars with fills, labels made of glyph quads, a radial timer.
void FillUi(engine::DrawList2D& list, int glyphTex, float t) {
    list.Clear();
    auto rect = [&](float x, float y, float w, float h, engine::Color c, float radius) -> engine::UiQuad& {
        engine::UiQuad q;
        q.p[0] = {x, y};
        q.p[1] = {x + w, y};
        q.p[2] = {x + w, y + h};
        q.p[3] = {x, y + h};
        q.size = {w, h};
        q.radius = radius;
        q.color = c;
        list.quads.push_back(q);
        return list.quads.back();
    };
    // A game HUD's proportions: 20 small buttons with 6-glyph labels, 20 slim bars, 10 radial
    // timers, 10 icon panels (half of them clipped like a scroll view's content).
    int widgets = 0;
    for (int i = 0; i < 20; ++i, ++widgets) {
        float x = 16 + (i % 10) * 126.0f, y = 12 + (i / 10) * 52.0f;
        rect(x, y, 116, 42, engine::Color(0.1f, 0.3f, 0.6f, 0.85f), 12);
        for (int g = 0; g < 6; ++g) {
            engine::UiQuad& q = rect(x + 16 + g * 14.0f, y + 12, 12, 18, engine::Color(1, 1, 1, 1), 0);
            q.texture = glyphTex;
            q.coverage = true;
            q.uv = {float(g % 4) * 0.25f, 0, float(g % 4) * 0.25f + 0.25f, 1};
        }
    }
    for (int i = 0; i < 20; ++i, ++widgets) {
        float x = 16 + (i % 5) * 250.0f, y = 640 + (i / 5) * 18.0f;
        rect(x, y, 200, 12, engine::Color(0, 0, 0, 0.4f), 6);
        engine::UiQuad& f = rect(x + 2, y + 2, 196, 8, engine::Color(0.95f, 0.75f, 0.2f, 1), 4);
        f.fill = engine::FillMethod::Horizontal;
        f.fillAmount = 0.5f + 0.5f * std::sin(t + i);
    }
    for (int i = 0; i < 10; ++i, ++widgets) {
        engine::UiQuad& r = rect(1220, 120 + i * 50.0f, 44, 44, engine::Color(0.9f, 0.2f, 0.2f, 0.9f), 22);
        r.fill = engine::FillMethod::Radial360;
        r.fillAmount = std::fmod(t * 0.2f + i * 0.1f, 1.0f);
    }
    for (int i = 0; i < 10; ++i, ++widgets) {
        engine::UiQuad& p = rect(16, 130 + i * 48.0f, 64, 40, engine::Color(1, 1, 1, 0.6f), 8);
        p.clipped = i % 2 == 0;
        p.clipRect = {0, 130, 200, 400};
    }
    (void)widgets;  // 60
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
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &config.windowWidth, &config.windowHeight);
    if (argc > 3) config.resourceDir = argv[3];  // another resources folder (scene variations)
    config.windowSizeGiven = true;
    engine::InstallResources(engine, config);
    engine::InstallRender(engine, config);
    engine::InstallUi(engine, config);
    auto* render = engine.GetSystem<engine::RenderSystem>();
    if (engine.headless || !render || !render->window()) {
        std::fprintf(stderr, "bench_render: no OpenGL window (run under xvfb-run)\n");
        return 1;
    }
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
    ps->emissionRate = std::getenv("QF_BENCH_NOSPARKS") ? 0 : 110;
    ps->startLifetime = 2;
    ps->startSpeed = 1.5f;
    ps->startSize = 0.06f;
    ps->startColor = engine::Color(1, 0.6f, 0.2f, 1);
    ps->additive = true;
    ps->gravityModifier = 0.2f;
    ps->randomSeed = 5;
    ps->Simulate(2.5f, true, true);
    ps->Play();
    for (auto* p : engine::GameObject::FindObjectsOfType<engine::ParticleSystem>())
        if (p != ps) {
            p->Simulate(4.0f, true, true);
            p->Play();
        }
    std::vector<unsigned char> glyphs(64 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) glyphs[size_t((y * 64 + x) * 4 + 3)] = ((x / 3 + y / 4) % 2) ? 255 : 40;
    int glyphTex = engine::TextureRegistry::Current().Create(64, 16, glyphs.data());

    auto& list = engine::DrawList2D::Frame();
    FillUi(list, glyphTex, 0);
    engine.Frame(1.0f / 60);
    double ttff = t0 > 0 ? (RealtimeUs() - t0) / 1000.0 : -1;

    std::vector<double> times;
    times.reserve(size_t(frames));
    double prev = NowMs();
    int particles = 0;
    for (int f = 0; f < frames && !engine.quitRequested(); ++f) {
        if (!std::getenv("QF_BENCH_NOUI")) FillUi(list, glyphTex, f / 60.0f);
        else list.Clear();
        engine.Frame(1.0f / 60);
        double now = NowMs();
        times.push_back(now - prev);
        prev = now;
        particles = render->backend().stats().particles;
    }
    const auto& st = render->backend().stats();
    std::printf("render frames=%d ttff_ms=%.2f median_frame_ms=%.3f p90_frame_ms=%.3f draw_calls=%d meshes=%d "
                "particles=%d ui_quads=%d widgets=60 msaa=%d\n",
                frames, ttff, Percentile(times, 0.5), Percentile(times, 0.9), st.drawCalls, st.meshes, particles,
                st.uiQuads, render->backend().samples());
    return 0;
}
