// Template instantiation and scene building from files, the costs a dialog opening and a level
// load pay.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Install.h"
#include "engine/resources/Resources.h"

namespace {
using namespace engine;

// Carries a number, a vector, a colour and an object link, so building one exercises four kinds of
// field. The names given in fields() must match the JSON keys written by Dir().
class Part : public Component {
public:
    float speed = 0;
    glm::vec3 offset{0};
    Color tint;
    GameObject* link = nullptr;
    void fields(Fields& f) override {
        f("speed", speed);
        f("offset", offset);
        f("tint", tint);
        f("link", link);
    }
};

// The lambda initialises a static, so the files are written on the first call and later calls
// return the same folder.
std::string Dir() {
    static std::string dir = [] {
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/qf_resbench_XXXXXX";
        std::string d = mkdtemp(tmpl);
        std::filesystem::create_directories(d + "/Dialog");
        std::filesystem::create_directories(d + "/Scenes");
        // A dialog-sized template: a root, 8 panels of 6 widgets each.
        std::string children;
        for (int p = 0; p < 8; ++p) {
            std::string widgets;
            // The comma goes before each entry but the first, since JSON allows no trailing comma.
            // Each widget links to its own panel by path, such as Dialog/p3, so the link lookup is
            // part of the cost.
            for (int w = 0; w < 6; ++w)
                widgets += std::string(w ? "," : "") + "{\"name\":\"w" + std::to_string(w) +
                           "\",\"position\":[1,2,3],\"components\":[{\"type\":\"Part\",\"speed\":2,\"offset\":[1,2,3],"
                           "\"tint\":\"#336699\",\"link\":\"Dialog/p" + std::to_string(p) + "\"}]}";
            children += std::string(p ? "," : "") + "{\"name\":\"p" + std::to_string(p) + "\",\"children\":[" + widgets + "]}";
        }
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a benchmark loads it.
        std::ofstream(d + "/Dialog/Big.json") << "{\"name\":\"Dialog\",\"children\":[" << children << "]}";
        std::string roots;
        // 200 flat roots, each linking to the first by name, o0 itself included.
        for (int r = 0; r < 200; ++r)
            roots += std::string(r ? "," : "") + "{\"name\":\"o" + std::to_string(r) +
                     "\",\"components\":[{\"type\":\"Part\",\"speed\":1,\"link\":\"o0\"}]}";
        std::ofstream(d + "/Scenes/Wide.json") << "{\"objects\":[" << roots << "]}";
        return d;
    }();
    return dir;
}

// Part is registered before a file that names it can be loaded.
void Boot(Engine& e) {
    Log::SetEcho(false);
    ComponentRegistry::Register<Part>("Part");
    EngineConfig c;
    c.headless = true;
    c.resourceDir = Dir();
    InstallResources(e, c);
}

void BM_InstantiateTemplate(benchmark::State& state) {
    Engine e;
    Boot(e);
    // Loaded ahead of the loop, so the loop times building objects from a template already in
    // hand.
    auto t = Resources::Load("Dialog/Big");
    for (auto _ : state) {
        GameObject* g = Instantiate(t);
        benchmark::DoNotOptimize(g);
        Destroy(g);
        e.Frame(1.0f / 60);  // Start, then the removal at the end of the frame
    }
    // 57 is one root, 8 panels and 8 * 6 = 48 widgets; change it together with the loops in Dir().
    state.SetItemsProcessed(state.iterations() * 57);  // objects per instance
}
BENCHMARK(BM_InstantiateTemplate);

void BM_CopyObject(benchmark::State& state) {
    Engine e;
    Boot(e);
    GameObject* original = Instantiate("Dialog/Big");
    for (auto _ : state) {
        // Copies a live object instead of a loaded template. The original is kept and each copy is
        // destroyed, so the scene does not grow between iterations.
        GameObject* g = Instantiate(original);
        benchmark::DoNotOptimize(g);
        Destroy(g);
        e.Frame(1.0f / 60);  // Start, then the removal at the end of the frame
    }
    state.SetItemsProcessed(state.iterations() * 57);
}
BENCHMARK(BM_CopyObject);

void BM_LoadSceneFile(benchmark::State& state) {
    Engine e;
    Boot(e);
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.scenes().LoadNow("Wide"));
        e.Frame(1.0f / 60);  // the scene starts, as it would in the game
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LoadSceneFile);

}  // namespace

BENCHMARK_MAIN();
