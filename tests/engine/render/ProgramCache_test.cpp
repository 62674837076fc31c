// Linked programs kept between runs in the data folder beside the preference store: a second
// start reads them back instead of compiling, and a damaged or stale file compiles afresh with
// the same picture (and is written again).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One start of the renderer with its store in `dir`: a lit box in the sun over a plain sky,
// drawn for a few frames (the programs the first frame does not need are built after it).
struct StartRun {
    int loaded = 0, compiled = 0;
    std::vector<uint8_t> picture;
    bool gl = false;
};

StartRun Start(const fs::path& dir) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    StartRun r;
    const int loaded0 = GlProgram::binariesLoaded(), compiled0 = GlProgram::compiled();
    auto engine = std::make_unique<Engine>();
    EngineConfig config = rendertest::WindowConfig(320, 180);
    config.prefsPath = (dir / "prefs.sqlite").string();
    InstallRender(*engine, config);
    if (engine->headless) return r;
    r.gl = true;
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<Camera>();
    auto* look = camera->AddComponent<RenderSettings>();
    look->skyTop = look->skyHorizon = look->skyGround = look->fogColor = Color(0.2f, 0.4f, 0.9f, 1);
    look->fog = false;
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, -30, 0});
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({0.3f, -0.2f, 4});
    box->transform().SetEulerAngles({20, 35, 0});
    box->AddComponent<MeshRenderer>()->material.color = Color(0.9f, 0.5f, 0.1f, 1);
    for (int i = 0; i < 12; ++i) engine->Frame(1.0f / 60);
    engine->GetSystem<RenderSystem>()->backend().ReadPixels(engine->screenWidth, engine->screenHeight, r.picture);
    r.loaded = GlProgram::binariesLoaded() - loaded0;
    r.compiled = GlProgram::compiled() - compiled0;
    engine.reset();
    GlProgram::SetBinaryFolder("");
    return r;
}

std::vector<fs::path> ProgramFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    if (fs::exists(dir / "prefs.programs"))
        for (const auto& e : fs::directory_iterator(dir / "prefs.programs")) files.push_back(e.path());
    return files;
}

std::vector<char> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const fs::path& p, const std::vector<char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

class ProgramCache : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qf-programs-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        first_ = Start(dir_);
        if (!first_.gl) GTEST_SKIP() << "no OpenGL context on this machine";
        if (fs::is_empty(dir_)) GTEST_SKIP() << "the driver offers no program binaries";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    StartRun first_;
};

TEST_F(ProgramCache, TheSecondStartReadsTheProgramsBackAndDrawsTheSamePicture) {
    EXPECT_GT(first_.compiled, 0);
    EXPECT_EQ(first_.loaded, 0) << "an empty folder has nothing to read";
    EXPECT_EQ(int(ProgramFiles(dir_).size()), first_.compiled) << "one file for each program compiled";
    // Beside the store and named after it: a folder of several stores (/tmp) gives each its own.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_TRUE(e.path().filename() == "prefs.programs" || e.path().stem() == "prefs") << e.path();
    StartRun second = Start(dir_);
    EXPECT_EQ(second.compiled, 0) << "every program came from the folder";
    EXPECT_EQ(second.loaded, first_.compiled);
    EXPECT_EQ(second.picture, first_.picture);
}

struct Damage {
    const char* name;
    void (*apply)(std::vector<char>& bytes);
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class ProgramCacheDamage : public ProgramCache, public ::testing::WithParamInterface<Damage> {};

TEST_P(ProgramCacheDamage, ADamagedOrStaleFileIsCompiledAfreshWithTheSamePicture) {
    const auto files = ProgramFiles(dir_);
    std::vector<std::vector<char>> good;
    for (const fs::path& f : files) {
        good.push_back(Read(f));
        std::vector<char> bytes = good.back();
        GetParam().apply(bytes);
        Write(f, bytes);
    }
    StartRun again = Start(dir_);
    EXPECT_EQ(again.loaded, 0) << "no damaged file is used";
    EXPECT_EQ(again.compiled, first_.compiled);
    EXPECT_EQ(again.picture, first_.picture);
    // Written again whole: the start after that reads them all.
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Read(files[i]).size(), good[i].size()) << files[i];
    EXPECT_EQ(Start(dir_).loaded, first_.compiled);
}

// The header: 8 bytes of mark, the 8-byte key (driver and sources), format, length, checksum.
INSTANTIATE_TEST_SUITE_P(
    Damages, ProgramCacheDamage,
    ::testing::Values(Damage{"Empty", [](std::vector<char>& b) { b.clear(); }},
                      Damage{"CutShort", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
                      Damage{"ABinaryByteFlipped", [](std::vector<char>& b) { b[b.size() - 7] ^= 0x5a; }},
                      Damage{"AnotherDriverOrSources", [](std::vector<char>& b) { b[9] ^= 0x01; }},
                      Damage{"ALengthBeyondTheFile", [](std::vector<char>& b) { b[20] = char(0x7f); }},
                      Damage{"AnotherFormat", [](std::vector<char>& b) { b[16] ^= 0x33; }},
                      Damage{"Garbage", [](std::vector<char>& b) { std::fill(b.begin(), b.end(), char(0xa5)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
