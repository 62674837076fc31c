// How long the game's sounds take to make: every effect together (what Prepare() costs at
// start-up), and each clip on its own (the music tracks are made on first request).
#include <benchmark/benchmark.h>

#include "audio/GameSounds.h"
#include "engine/audio/AudioClip.h"

namespace {

void BM_GameSoundsAllEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& e : GameSounds::Catalog())
            if (!e.music) benchmark::DoNotOptimize(GameSounds::Generate(e.name));
}
BENCHMARK(BM_GameSoundsAllEffects)->Unit(benchmark::kMillisecond);

void BM_GameSoundsOne(benchmark::State& state) {
    const auto& e = GameSounds::Catalog()[size_t(state.range(0))];
    state.SetLabel(e.name);
    for (auto _ : state) benchmark::DoNotOptimize(GameSounds::Generate(e.name));
}
BENCHMARK(BM_GameSoundsOne)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
