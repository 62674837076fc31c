// Preference store costs on a real file in /tmp: a committed write (WAL, synchronous=FULL, one
// fsync per write) and a cached read, plus opening a store of a played-through game's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"

namespace {

using engine::PrefStore;

// About what a player who has seen 100 levels has stored.
constexpr int kKeys = 300;

// The process id in the name keeps two runs at once from sharing a store. Each benchmark declares
// its BenchFile before opening the store, so a local store is destroyed first and the files are
// deleted after it.
class BenchFile {
public:
    BenchFile() : path_("/tmp/qf-prefs-bench-" + std::to_string(getpid()) + ".sqlite") { Remove(); }
    ~BenchFile() { Remove(); }
    const std::string& path() const { return path_; }

private:
    void Remove() {
        std::error_code ec;
        // SQLite keeps its write-ahead log and shared-memory index beside the database under these
        // suffixes. A leftover log could bring old rows into a new run. The error_code overload
        // reports a missing file without throwing, which matters because the destructor calls this
        // too.
        for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + s, ec);
    }
    std::string path_;
};

// Writes three keys per level for levels 1 to 100, which makes up kKeys. Level 7 gives
// currentlevel7star = 3, Level.007.StarsCount = 3 and volume7 = 1.75.
void Fill(PrefStore& store) {
    for (int n = 1; n <= kKeys / 3; ++n) {
        store.SetInt("currentlevel" + std::to_string(n) + "star", n % 4);
        char mapKey[32];
        std::snprintf(mapKey, sizeof mapKey, "Level.%03d.StarsCount", n);
        store.SetInt(mapKey, n % 4);
        std::snprintf(mapKey, sizeof mapKey, "volume%d", n);
        store.SetFloat(mapKey, n * 0.25f);
    }
}

void BM_CommittedWriteInt(benchmark::State& state) {
    BenchFile file;
    auto store = PrefStore::Open(file.path());
    // SkipWithError does not leave the function: Fill still runs, but the timed loop then makes no
    // iterations.
    if (store->inMemory()) state.SkipWithError("no file store");
    Fill(*store);
    int32_t n = 0;
    // The value grows on each pass, so no write repeats the one already stored.
    for (auto _ : state) benchmark::DoNotOptimize(store->SetInt("gems", ++n));
}
BENCHMARK(BM_CommittedWriteInt)->Unit(benchmark::kMicrosecond);

void BM_CommittedWriteString(benchmark::State& state) {
    BenchFile file;
    auto store = PrefStore::Open(file.path());
    if (store->inMemory()) state.SkipWithError("no file store");
    Fill(*store);
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->SetString("name", "archer " + std::to_string(++n)));
}
BENCHMARK(BM_CommittedWriteString)->Unit(benchmark::kMicrosecond);

void BM_CachedReadInt(benchmark::State& state) {
    BenchFile file;
    auto store = PrefStore::Open(file.path());
    Fill(*store);
    // Fill does not write this key, so it is set here for the read to find a stored value.
    store->SetInt("gems", 250);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("gems"));
}
BENCHMARK(BM_CachedReadInt);

// The game's path: the static facade, a composite key built per call as the map does.
void BM_CachedReadThroughPlayerPrefs(benchmark::State& state) {
    BenchFile file;
    Fill(PrefStore::OpenGlobal(file.path()));
    int level = 0;
    for (auto _ : state) {
        // Cycles through 1 to 100, the levels Fill wrote: 0 becomes 1, 99 becomes 100, and 100
        // wraps back to 1.
        level = level % (kKeys / 3) + 1;
        benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("currentlevel" + std::to_string(level) + "star"));
    }
    // The global store outlives this function unless closed, so it is closed before the BenchFile
    // destructor deletes its files.
    PrefStore::CloseGlobal();
}
BENCHMARK(BM_CachedReadThroughPlayerPrefs);

void BM_OpenStore(benchmark::State& state) {
    BenchFile file;
    Fill(*PrefStore::Open(file.path()));
    for (auto _ : state) benchmark::DoNotOptimize(PrefStore::Open(file.path()));
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Done ahead of the benchmarks so that echoed log lines do not mix with the results or add to
    // the timings.
    engine::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
