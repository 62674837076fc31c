// A level (1 unless LEVEL says otherwise) with its moving targets and an arrow in flight: the cost of a frame headless (game logic, physics, tweens) and,
// in a window, the frame time, its spread, the time from asking for the level to its first frame,
// and the peak memory of the run. bench/level_bench.sh runs it beside the machine's floor.
//   bench_level headless [SAMPLES] [LEVEL]
//   bench_level window [SAMPLES] [LEVEL]     (level 1 unless LEVEL says otherwise)
//   bench_level callgrind [SAMPLES] [LEVEL]  the window run's first SAMPLES frames of flight with
//     only those frames instrumented, for `valgrind --tool=callgrind --instr-atstart=no`: the
//     instructions per frame of the same frames every run, whatever else runs on the machine
// With QF_BENCH_SHOT=FILE.png the window run also writes a picture of the 10th frame of the first
// flight (the run is deterministic: the same frame every time, to compare a change's picture).
// With QF_BENCH_LOAD=1 the run prints each frame of both level loads to stderr (where a load's
// time goes) and, under `valgrind --tool=callgrind --instr-atstart=no`, instruments only the warm
// load (LP_NUM_THREADS=1 for one rasteriser thread).
// With QF_GL=es the window is a phone's OpenGL ES 3.0 context; the line says which (gl=es|core).
#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/FrameDriver.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryTally.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Raises the next arrow and shoots it past the target to the back of the range: a flight of about
// a third of a second with the camera chasing along the range, as in play.
bool ShootHigh(app::FrameDriver& d, engine::Engine& e) {
    if (d.Until([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                            Bow::_instance->currentArrow; }, 10) != app::FrameDriver::WaitResult::Found)
        return false;
    d.Press(glm::vec2(e.screenWidth / 2.0f, e.screenHeight / 2.0f));
    if (d.Until([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 2) != app::FrameDriver::WaitResult::Found)
        return false;
    Bow* bow = Bow::_instance;
    bow->cam_Pitch_Rot = -2;
    bow->cam_X_Rot = -8;
    bow->mainCam->transform().SetEulerAngles(glm::vec3(-2, -8, 0));
    LevelManager::_instance->Limit = 99;  // never run out
    d.Release();
    return Bow::_gameStatus == GameStatus::ShootArrow;
}

int Run(bool window, bool callgrind, size_t samples, int level) {
    app::Options o;
    o.engine.headless = !window;
    o.engine.fixedDt = 1.0f / 60.0f;
    o.engine.seed = 7;
    o.seedGiven = true;
    o.engine.prefsPath = "/tmp/qf-level-bench.sqlite";
    o.engine.resourceDir = QF_RESOURCE_DIR;
    o.engine.windowWidth = 1280;
    o.engine.windowHeight = 720;
    o.engine.windowSizeGiven = true;
    o.mode = "arcade";
    o.scene = std::to_string(level);
    o.network = "off";
    app::Options::SetCurrent(o);
    engine::Log::SetEcho(false);
    app::App a(o);
    if (!a.Boot()) {
        std::fprintf(stderr, "bench_level: boot failed: %s\n", a.error().c_str());
        return 1;
    }
    engine::Engine& e = a.engine();
    // Frames as fast as they come, as the floor program draws them.
    if (auto* render = e.GetSystem<engine::RenderSystem>(); render && render->window()) render->window()->SetVSync(false);
    app::FrameDriver d(e, o.engine.fixedDt);
    MapManager::currentlevel = level;

    // From asking for the level (as the loading dialog does) to its first frame; the second
    // request is the one with warm caches.
    double loadMs = 0;
    const bool loadDetail = std::getenv("QF_BENCH_LOAD") != nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        if (!a.LoadScene("Empty")) return 1;
        d.Frames(2);
        auto t0 = Clock::now();
        if (loadDetail && pass == 1) CALLGRIND_START_INSTRUMENTATION;
        auto op = engine::SceneManager::LoadSceneAsync(std::to_string(level));
        int loadFrames = 0;
        std::string each;
        auto timed = [&] {
            auto f0 = Clock::now();
            d.Frame();
            char ms[16];
            std::snprintf(ms, sizeof ms, " %.1f", Ms(Clock::now() - f0));
            each += ms;
        };
        while (!op->isDone) { timed(); ++loadFrames; }
        timed();  // the level's first frame
        if (loadDetail && pass == 1) CALLGRIND_STOP_INSTRUMENTATION;
        loadMs = Ms(Clock::now() - t0);
        if (loadDetail)
            std::fprintf(stderr, "level_load %s level=%d frames=%d load_ms=%.1f frame_ms=%s\n", pass ? "warm" : "cold",
                         level, loadFrames + 1, loadMs, each.c_str());
    }

    std::vector<double> frameMs;
    const char* shotPath = window ? std::getenv("QF_BENCH_SHOT") : nullptr;
    int shots = 0;
    while (frameMs.size() < samples) {
        ++shots;
        if (!ShootHigh(d, e)) {
            std::fprintf(stderr, "bench_level: the shot did not go off\n");
            return 1;
        }
        // Timed while the arrow flies (it has its body until it touches something); the hit or
        // miss sequence after it runs untimed.
        auto flying = [] {
            Bow* b = Bow::_instance;
            return Bow::_gameStatus == GameStatus::ShootArrow && b && b->currentArrow &&
                   b->currentArrow->GetComponent<engine::Rigidbody>();
        };
        while (flying() && frameMs.size() < samples) {
            if (shotPath && shots == 1 && frameMs.size() == 9) engine::RequestScreenshot(shotPath);
            auto t0 = Clock::now();
            if (callgrind) CALLGRIND_START_INSTRUMENTATION;
            e.Frame(o.engine.fixedDt);
            if (callgrind) CALLGRIND_STOP_INSTRUMENTATION;
            frameMs.push_back(Ms(Clock::now() - t0));
        }
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    engine::RenderStats st;
    const char* gl = "none";  // the context the frames were drawn on (QF_GL=es asks for ES 3.0)
    if (auto* render = e.GetSystem<engine::RenderSystem>()) {
        st = render->backend().stats();
        if (render->window()) gl = render->window()->es() ? "es" : "core";
    }
    std::printf("level_%s gl=%s level=%d shots=%d frames=%zu median_frame_ms=%.4f p90_frame_ms=%.4f load_ms=%.1f peak_rss_kb=%ld "
                "draw_calls=%d triangles=%d\n",
                window ? "window" : "headless", gl, level, shots, frameMs.size(), Percentile(frameMs, 0.5),
                Percentile(frameMs, 0.9), loadMs, ru.ru_maxrss, st.drawCalls, st.triangles);
    // Where the memory goes, by kind (what the game holds now and the most it held).
    std::printf("level_memory level=%d peak_rss_kb=%ld %s\n", level, ru.ru_maxrss, engine::MemoryTally::Line().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool callgrind = argc > 1 && std::strcmp(argv[1], "callgrind") == 0;
    bool window = callgrind || (argc > 1 && std::strcmp(argv[1], "window") == 0);
    size_t samples = argc > 2 ? size_t(std::max(callgrind ? 1 : 10, std::atoi(argv[2]))) : 1200;
    int level = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 35) : 1;
    return Run(window, callgrind, samples, level);
}
