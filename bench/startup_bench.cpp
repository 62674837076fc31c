// The game's start in a 1280x720 window, as a player's launch: from process start (stamped by the
// floor's t0exec into T0_US) to the first presented frame of the home screen, with where the time
// went; then the map scene loaded warm from the home screen a few times, from the request (as the
// loading dialog makes it) to the map's first presented frame. bench/startup_bench.sh runs it
// beside the floor program in the same virtual X server.
//   bench_startup [MAP_LOADS]
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/FrameDriver.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryTally.h"
#include "engine/core/StartupTrace.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long long RealtimeUs() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return (long long)tv.tv_sec * 1000000LL + tv.tv_usec;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long long mainUs = RealtimeUs();
    const auto mainAt = Clock::now();
    const long long t0 = std::getenv("T0_US") ? std::atoll(std::getenv("T0_US")) : 0;
    const int mapLoads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    engine::StartupTrace::Mark("main");

    // What a launch without options does, with the window size given and no feed server.
    app::Options o;
    o.engine.seed = 7;
    o.seedGiven = true;
    o.engine.prefsPath = "/tmp/qf-startup-bench.sqlite";
    o.engine.resourceDir = QF_RESOURCE_DIR;
    o.engine.windowWidth = 1280;
    o.engine.windowHeight = 720;
    o.engine.windowSizeGiven = true;
    o.scene = "Home";
    o.network = "off";
    app::Options::SetCurrent(o);
    engine::Log::SetEcho(false);

    app::App a(o);
    if (!a.Boot()) {
        std::fprintf(stderr, "bench_startup: boot failed: %s\n", a.error().c_str());
        return 1;
    }
    const auto bootedAt = Clock::now();
    engine::Engine& e = a.engine();
    // Frames as fast as they come, as the floor program draws them.
    if (auto* render = e.GetSystem<engine::RenderSystem>(); render && render->window()) render->window()->SetVSync(false);
    if (!a.LoadStartScene()) {
        std::fprintf(stderr, "bench_startup: the home scene could not be loaded: %s\n", a.error().c_str());
        return 1;
    }
    const auto loadedAt = Clock::now();
    const float dt = 1.0f / 60.0f;
    e.Frame(dt);  // the home screen's first frame, presented
    const auto firstAt = Clock::now();
    const double ttff = t0 > 0 ? double(RealtimeUs() - t0) / 1000.0 : -1.0;
    const double toMain = t0 > 0 ? double(mainUs - t0) / 1000.0 : -1.0;

    app::FrameDriver d(e, dt);
    std::vector<double> mapMs;
    for (int i = 0; i < mapLoads; ++i) {
        if (!a.LoadScene("Home")) return 1;
        d.Frames(3);
        const auto asked = Clock::now();
        auto op = engine::SceneManager::LoadSceneAsync("Map");
        while (!op->isDone && !op->failed) d.Frame();
        if (op->failed) {
            std::fprintf(stderr, "bench_startup: the map could not be loaded\n");
            return 1;
        }
        d.Frame();  // the map's first frame
        mapMs.push_back(Ms(Clock::now() - asked));
    }
    std::printf(
        "startup ttff_ms=%.2f exec_to_main_ms=%.2f boot_ms=%.2f home_load_ms=%.2f first_frame_ms=%.2f "
        "map_loads=%zu map_load_median_ms=%.2f map_load_max_ms=%.2f\n",
        ttff, toMain, Ms(bootedAt - mainAt), Ms(loadedAt - bootedAt), Ms(firstAt - loadedAt), mapMs.size(), Median(mapMs),
        *std::max_element(mapMs.begin(), mapMs.end()));
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("startup_memory peak_rss_kb=%ld %s\n", ru.ru_maxrss, engine::MemoryTally::Line().c_str());
    return 0;
}
