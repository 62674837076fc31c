// Cost of the animation step: many objects each playing a looping three-track clip, and the
// evaluation of one smooth track.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Install.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// Builds a two-second clip. Position and scale end on the value they began with, and Euler ends a
// full 360 degree turn on, so the wrap from 2 back to 0 shows no jump.
std::shared_ptr<AnimationClip> Sway() {
    auto c = std::make_shared<AnimationClip>();
    c->name = "sway";
    c->wrap = AnimationWrap::Loop;
    auto smooth = AnimationInterpolation::Smooth;
    c->AddTrack(AnimationProperty::Position, "", smooth).keys = {{0, glm::vec4(0)}, {1, {0, 1, 0, 0}}, {2, glm::vec4(0)}};
    c->AddTrack(AnimationProperty::Euler, "", smooth).keys = {{0, glm::vec4(0)}, {2, {0, 360, 0, 0}}};
    c->AddTrack(AnimationProperty::Scale, "", smooth).keys = {{0, glm::vec4(1)}, {1, glm::vec4(1.2f)}, {2, glm::vec4(1)}};
    return c;
}

// The targets share one clip, and the step is fixed at 1/60 s, so the animation advances the same
// however fast the machine is. Items count objects times frames, which makes the runs with 100 and
// 1000 objects comparable.
void BM_AnimationFrame(benchmark::State& state) {
    Engine engine;
    InstallAnimation(engine, EngineConfig{});
    auto clip = Sway();
    for (int i = 0; i < state.range(0); ++i) {
        auto* a = GameObject::Create("Target")->AddComponent<Animation>();
        a->clip = clip;
        a->Play();
    }
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimationFrame)->Arg(100)->Arg(1000);

void BM_SmoothTrack(benchmark::State& state) {
    AnimationTrack t;
    t.interpolation = AnimationInterpolation::Smooth;
    for (int k = 0; k < 8; ++k) t.keys.push_back({float(k), glm::vec4(float(k % 3), float(k), 0, 0)});
    float time = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.Evaluate(time));
        // The small step samples many points between keys; once past 7, the last key's time, it
        // starts again from 0.
        time = time > 7 ? 0 : time + 0.013f;
    }
}
BENCHMARK(BM_SmoothTrack);

}  // namespace

BENCHMARK_MAIN();
