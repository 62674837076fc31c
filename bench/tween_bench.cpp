// Cost of the tween phase of a frame: 500 live tweens advanced once. The frame budget of the
// engine counts on this being small and allocation-free; "allocs/frame" must stay 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Install.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

#include "AllocCounter.h"

namespace {
using namespace engine;

constexpr int kTweens = 500;

// 500 objects, each with a looping tween of the given kind; returns the system.
template <class Make>
TweenSystem* Populate(Engine& e, std::vector<GameObject*>& objs, Make make) {
    InstallTween(e, EngineConfig{});
    for (int i = 0; i < kTweens; ++i) {
        GameObject* g = GameObject::Create("target");
        objs.push_back(g);
        make(*g, i).SetLoops(-1, LoopType::Yoyo);
    }
    return TweenSystem::Current();
}

template <class Make>
void AdvanceFrames(benchmark::State& state, Make make) {
    Engine e;
    std::vector<GameObject*> objs;
    TweenSystem* s = Populate(e, objs, make);
    double clock = 0;
    s->Advance(clock, clock);  // first step captures the start values
    long allocs = 0;
    for (auto _ : state) {
        clock += 1.0 / 60;
        long before = g_allocs.load(std::memory_order_relaxed);
        s->Advance(clock, clock);
        allocs += g_allocs.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(allocs) / double(state.iterations()));
    state.counters["live"] = double(s->ActiveCount());
}

void BM_Advance500LocalMoves(benchmark::State& state) {
    AdvanceFrames(state, [](GameObject& g, int i) { return DOLocalMove(g.transform(), glm::vec3(i, 1, 2), 1.5f); });
}
BENCHMARK(BM_Advance500LocalMoves);

void BM_Advance500Rotations(benchmark::State& state) {
    AdvanceFrames(state, [](GameObject& g, int i) {
        return DOLocalRotate(g.transform(), glm::vec3(0, float(i % 170), 20), 0.8f);
    });
}
BENCHMARK(BM_Advance500Rotations);

// Accessor tweens, the way UI colours and fill amounts are driven.
void BM_Advance500AccessorFloats(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    AdvanceFrames(state, [&](GameObject& g, int i) {
        float* v = &values[size_t(i)];
        return To(g, [v] { return *v; }, [v](float f) { *v = f; }, 1.0f, 0.3f);
    });
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Advance500AccessorFloats);

// The camera chase: one new move tween per frame (auto-kill off, never killed), the previous
// ones running on; measures creation plus the step with the chase backlog of a long flight.
void BM_ChaseTweenPerFrame(benchmark::State& state) {
    Engine e;
    InstallTween(e, EngineConfig{});
    GameObject* cam = GameObject::Create("Main Camera");
    TweenSystem* s = TweenSystem::Current();
    double clock = 0;
    glm::vec3 arrow{0, 0, 0};
    for (auto _ : state) {
        arrow.z += 0.5f;
        DOMove(cam->transform(), arrow, 0.5f).SetAutoKill(false);
        clock += 1.0 / 60;
        s->Advance(clock, clock);
        if (s->ActiveCount() > 120) {  // a flight lasts about two seconds
            state.PauseTiming();
            s->KillAll();
            s->Advance(clock, clock);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ChaseTweenPerFrame);

}  // namespace

BENCHMARK_MAIN();
