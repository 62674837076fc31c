// How long the synthesiser takes to make each clip, and all of them together.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace {

void BM_SynthAll(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& e : engine::Synth::Catalog()) benchmark::DoNotOptimize(engine::Synth::Generate(e.name));
}
BENCHMARK(BM_SynthAll)->Unit(benchmark::kMillisecond);

void BM_SynthOne(benchmark::State& state) {
    const auto& e = engine::Synth::Catalog()[size_t(state.range(0))];
    state.SetLabel(e.name);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Synth::Generate(e.name));
}
BENCHMARK(BM_SynthOne)->DenseRange(0, 14)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
