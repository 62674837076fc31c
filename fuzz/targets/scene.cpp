// The scene and template loader: the input is written as a scene file and as a template file,
// the scene is loaded (replacing the last one), the template placed in it, and a frame run.
// Two small components stand for the game's (the resource tests' own): one with a field of every
// kind, one with references.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Install.h"
#include "engine/resources/Resources.h"
#include "fuzz/targets/Quiet.h"
#include "tests/engine/resources/ProbeComponents.h"

namespace {

using restest::Linker;
using restest::Probe;

struct World {
    std::string dir;
    engine::Engine eng;
    World() {
        engine::Log::SetEcho(false);
        char tmpl[] = "/tmp/qf_fuzz_scene_XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) std::abort();
        dir = made;
        std::filesystem::create_directories(dir + "/Scenes");
        std::filesystem::create_directories(dir + "/Dialog");
        std::ofstream(dir + "/Scenes/Empty.json") << R"({ "objects": [] })";
        engine::ComponentRegistry::Register<Probe>("Probe");
        engine::ComponentRegistry::Register<Linker>("Linker");
        engine::EngineConfig config;
        config.headless = true;
        config.resourceDir = dir;
        engine::InstallResources(eng, config);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Get().dir, ec);
        });
    }
    static World& Get() {
        static World* w = new World();  // lives for the whole run, like the game's engine
        return *w;
    }
};

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = World::Get();
    fuzz::Quiet quiet;
    engine::Resources::ClearCache();
    WriteFile(w.dir + "/Scenes/Fuzz.json", data, size);
    WriteFile(w.dir + "/Dialog/Fuzz.json", data, size);
    if (w.eng.scenes().LoadNow("Fuzz")) {
        engine::Instantiate("Dialog/Fuzz");
        w.eng.Frame(1.0f / 60);
    }
    w.eng.scenes().LoadNow("Empty");  // the fuzzed objects go, as at a scene change
    w.eng.Frame(1.0f / 60);
    return 0;
}
