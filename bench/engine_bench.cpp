// The bare frame loop under a level's load, without physics, rendering or audio: 1,000 objects,
// 2,000 components with an Update, 500 live routines (half waiting a frame, half a time) and
// 500 running tweens. The budget is 0.25 ms a frame on one core. The label asks ./bench.sh to
// print the figure as a share of the machine's floor frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kRoutines = 500;
constexpr int kTweens = 500;
constexpr float kDt = 1.0f / 60.0f;

// A light per-frame job, the size of a HUD counter or a target's swing.
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

struct Mover : engine::Component {
    float travelled = 0;
    void Update() override { travelled += 0.01f; }
};

struct Ticker : engine::Component {
    int ticks = 0;
    engine::Routine EveryFrame() {
        while (true) {
            co_await engine::NextFrame();
            ++ticks;
        }
    }
    engine::Routine EveryHalfSecond() {
        while (true) {
            co_await engine::Wait(0.5f);
            ++ticks;
        }
    }
};

struct Scene {
    engine::Engine engine;
    Scene() {
        engine.AddSystem(std::make_unique<engine::TweenSystem>());
        for (int i = 0; i < kObjects; ++i) {
            engine::GameObject* go = engine::GameObject::Create("obj" + std::to_string(i));
            go->AddComponent<Spinner>();
            go->AddComponent<Mover>();
            if (i < kRoutines) {
                auto* t = go->AddComponent<Ticker>();
                t->StartRoutine(i % 2 ? t->EveryFrame() : t->EveryHalfSecond());
            }
            if (i < kTweens)
                engine::DOLocalMove(go->transform(), glm::vec3(float(i), 1, 0), 2.0f).SetLoops(-1, engine::LoopType::Yoyo);
        }
        engine.Frame(kDt);  // Start runs once, outside the measurement
    }
};

void BM_EngineFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.engine.Frame(kDt);
    state.counters["routines"] = double(scene.engine.scheduler().liveRoutines());
    state.counters["tweens"] = double(engine::TweenSystem::Current()->ActiveCount());
    state.SetLabel("vs=frame goal_ms=0.25");
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
