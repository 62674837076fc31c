// Scenes from files: name to file mapping (the numbered level scenes share one file), loading at
// once and in the background with progress over several frames, and failures that keep the old
// scene and name the file and the place.
#include "ResourceFixture.h"
#include "engine/core/SceneManager.h"
#include "support/CaseName.h"

namespace restest {
namespace {
using namespace engine;

// Takes the objects as comma-separated JSON text without the brackets; an empty string gives an
// empty array, which is a valid scene with nothing in it.
std::string Scene(const std::string& objects) { return "{ \"objects\": [" + objects + "] }"; }

// A scene name and the file it should map to, relative to the resource folder.
struct NameCase {
    const char* scene;
    const char* file;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.scene << " in " << c.file; }

class SceneFileName : public ResourceTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SceneFileName, MapsToItsFile) {
    // Level.json is there for every row, so "7a" and "-3" keeping their own names shows the
    // digits-only rule and not a missing shared file. 12.json exists so that one number has a file
    // of its own.
    Write("Scenes/Level.json", Scene(""));
    Write("Scenes/Home.json", Scene(""));
    Write("Scenes/12.json", Scene(""));
    EXPECT_EQ(Resources::SceneFile(GetParam().scene), GetParam().file);
}

// "35" is all digits without a file of its own, so it falls back to Level.json, while "12" finds
// 12.json first. The "Scene" prefix makes test names start with a letter even for a scene called
// "7".
INSTANTIATE_TEST_SUITE_P(Names, SceneFileName,
                         ::testing::Values(NameCase{"Home", "Scenes/Home.json"},
                                           NameCase{"7", "Scenes/Level.json"},    // level scenes share one file
                                           NameCase{"35", "Scenes/Level.json"},
                                           NameCase{"12", "Scenes/12.json"},      // unless they have their own
                                           NameCase{"7a", "Scenes/7a.json"},      // digits only
                                           NameCase{"-3", "Scenes/-3.json"},
                                           NameCase{"Map", "Scenes/Map.json"}),  // missing, not a level
                         [](const auto& info) { return qf::CaseName(std::string("Scene") + info.param.scene); });

TEST_F(ResourceTest, LevelSceneLoadsTheSharedFileUnderItsNumber) {
    Write("Scenes/Level.json", Scene(R"({ "name": "LevelManager", "components": [ { "type": "Journal" } ] })"));
    ASSERT_TRUE(eng.scenes().LoadNow("7"));
    // The active scene keeps the name that was asked for, not that of the shared file, so the
    // level number can still be read from it.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "7");
    GameObject* lm = GameObject::Find("LevelManager");
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->sceneHandle(), SceneManager::GetActiveScene().handle);
}

TEST_F(ResourceTest, SceneRootsSeeEachOtherAtAwake) {
    // The first root looks up and refers to objects that come later in the file. Journal notes
    // "missing" for each failed lookup, so the exact event list below also proves that all of them
    // were found.
    Write("Scenes/Home.json", Scene(R"(
      { "name": "first", "components": [ { "type": "Journal", "expect": ["second", "child"], "peer": "second/child" } ] },
      { "name": "second", "children": [ { "name": "child", "components": [ { "type": "Journal", "peer": "first" } ] } ] }
    )"));
    ASSERT_TRUE(eng.scenes().LoadNow("Home"));
    EXPECT_EQ(events, (std::vector<std::string>{"first.Awake", "first.peer child", "first.OnEnable", "child.Awake",
                                                "child.peer first", "child.OnEnable"}));
    events.clear();
    Step();
    // Every Start comes before any Update, across roots as well as within one.
    EXPECT_EQ(events, (std::vector<std::string>{"first.Start", "child.Start", "first.Update", "child.Update"}));
}

TEST_F(ResourceTest, BackgroundLoadReportsGrowingProgressThenActivates) {
    Write("Scenes/Home.json", Scene(R"({ "name": "homeThing" })"));
    std::string many;
    // The comma goes before each object except the first, and mapThing brings its own. That makes
    // 151 objects, enough to spread the building over several frames.
    for (int k = 0; k < 150; ++k) many += std::string(k ? "," : "") + "{ \"name\": \"tree" + std::to_string(k) + "\" }";
    many += R"(, { "name": "mapThing", "components": [ { "type": "Journal" } ] })";
    Write("Scenes/Map.json", Scene(many));
    ASSERT_TRUE(eng.scenes().LoadNow("Home"));
    GameObject* kept = GameObject::Create("keeper");
    DontDestroyOnLoad(kept);

    auto op = SceneManager::LoadSceneAsync("Map");
    std::vector<float> seen;
    // The frame limit turns a load that never finishes into a failed assertion instead of a hang.
    for (int frame = 0; frame < 100 && !op->isDone; ++frame) {
        Step();
        // Progress is recorded only while the load is running, so the final 1.0 stays out of seen
        // and the check that the last entry is below 1 can hold.
        if (!op->isDone) {
            seen.push_back(op->progress);
            // Nothing of the new scene exists or wakes before it is activated.
            EXPECT_EQ(GameObject::Find("mapThing"), nullptr);
            EXPECT_NE(GameObject::Find("homeThing"), nullptr);
        }
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(op->progress, 1.0f);
    ASSERT_GE(seen.size(), 3u);  // read, parse, then the objects in chunks
    // Strictly greater: a frame that leaves the progress where it was fails the test.
    for (size_t k = 1; k < seen.size(); ++k) EXPECT_GT(seen[k], seen[k - 1]);
    EXPECT_LT(seen.back(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Map");
    EXPECT_EQ(GameObject::Find("homeThing"), nullptr);
    EXPECT_NE(GameObject::Find("mapThing"), nullptr);
    EXPECT_NE(GameObject::Find("tree149"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper"), kept);
    // No Start yet: the loop ends with the frame that activated the scene, and Start belongs to a
    // later one.
    EXPECT_EQ(events, (std::vector<std::string>{"mapThing.Awake", "mapThing.OnEnable"}));
}

TEST_F(ResourceTest, SmallSceneStillLoadsOverSeveralFrames) {
    Write("Scenes/Empty.json", Scene(""));
    auto op = SceneManager::LoadSceneAsync("Empty");
    int frames = 0;
    // Below any real progress, so a first report of 0 still counts as growth.
    float last = -1;
    while (!op->isDone && frames < 20) {
        Step();
        ++frames;
        EXPECT_GT(op->progress, last);
        last = op->progress;
    }
    EXPECT_TRUE(op->isDone);
    // Even with no objects to build, the load must not finish in fewer than three frames.
    EXPECT_GE(frames, 3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Empty");
}

// A scene whose objects nest children 60 deep: 122 arrays and objects.
std::string DeepScene() {
    std::string text = R"({ "objects": [ )";
    for (int i = 0; i < 60; ++i) text += R"({ "children": [ )";
    for (int i = 0; i < 60; ++i) text += "] }";
    return text + " ] }";
}
// BrokenScene holds bare char pointers, so text built at run time has to live in strings at
// namespace scope; c_str() of a temporary would dangle by the time the row runs.
const std::string kDeepScene = DeepScene();
// The 50th object is the first past the limit: its line and column, and the path of the value it
// would be ("{ \"objects\": [ " takes 15 characters, each "{ \"children\": [ " 16).
std::string DeepSceneError() {
    // The outer object and its array are levels 1 and 2, and each nested object adds two more. The
    // 49th object is level 99 and its array 100, so the 50th is level 101. Columns count from 1,
    // which puts its brace at 15 + 16 * 49 + 1 = 800.
    std::string path = "objects[0]";
    for (int i = 0; i < 49; ++i) path += ".children[0]";
    return "Scenes/Broken.json:1:" + std::to_string(15 + 16 * 49 + 1) + ": " + path +
           ": nested deeper than 100 arrays and objects";
}
const std::string kDeepSceneError = DeepSceneError();
// A megabyte of a type name: the message quotes its first 60 characters.
const std::string kLongTypeScene = R"({ "objects": [ { "components": [ { "type": ")" + std::string(1 << 20, 'x') + R"(" } ] } ] })";
// The opening quote before and the dots after the x's fix both ends, so a message quoting 59 or 61
// characters wouldn't match.
const std::string kLongTypeError = "unknown component type '" + std::string(60, 'x') + "...'";

// One broken file and a part of the error line it should give; the row's text is written to
// Scenes/Broken.json.
struct BrokenScene {
    const char* label;
    const char* text;  // nullptr: no file at all
    const char* expected;
};
void PrintTo(const BrokenScene& c, std::ostream* os) { *os << c.label; }

class FailedSceneLoad : public ResourceTest, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(FailedSceneLoad, KeepsTheOldSceneAndSaysWhere) {
    Write("Scenes/Home.json", Scene(R"({ "name": "homeThing", "components": [ { "type": "Journal" } ] })"));
    if (GetParam().text) Write("Scenes/Broken.json", GetParam().text);
    ASSERT_TRUE(eng.scenes().LoadNow("Home"));
    GameObject* home = GameObject::Find("homeThing");
    size_t objects = eng.world().liveObjectCount();
    // Journal notes Update just once per component, so after this frame and the clear the old
    // scene stays silent, and any later event must come from the broken one.
    Step();  // Start and the first Update of the old scene
    events.clear();

    auto op = SceneManager::LoadSceneAsync("Broken");
    for (int frame = 0; frame < 20 && !op->isDone; ++frame) Step();
    // A failed load is done as well, so code waiting on isDone gets through and has to look at
    // failed.
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    std::string line = LogLine("Scene 'Broken' couldn't be loaded");
    EXPECT_NE(line.find(GetParam().expected), std::string::npos) << "log: " << line;
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home");
    // The same pointer, not just the same name: the old scene was kept, not torn down and loaded
    // again.
    EXPECT_EQ(GameObject::Find("homeThing"), home);
    EXPECT_EQ(eng.world().liveObjectCount(), objects);
    EXPECT_TRUE(events.empty());  // nothing of the broken scene woke up

    Engine::Get().scenes().RequestLoad("Broken");  // at once, at the end of the frame
    Step();
    EXPECT_EQ(GameObject::Find("homeThing"), home);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FailedSceneLoad,
    ::testing::Values(
        BrokenScene{"missing", nullptr, "Scenes/Broken.json not found"},
        BrokenScene{"syntax", "{ \"objects\": [\n  { \"name\": \"a\" }\n  { \"name\": \"b\" }\n] }",
                    "Scenes/Broken.json:3:3:"},
        BrokenScene{"wrong type",
                    R"({ "objects": [ {}, {}, {}, { "components": [ { "type": "Journal" }, { "type": "Linker", "force": "strong" } ] } ] })",
                    "Scenes/Broken.json: objects[3].components[1].force: expected a number, got a string"},
        BrokenScene{"deep wrong type", R"({ "objects": [ { "children": [ { "children": [ { "scale": "big" } ] } ] } ] })",
                    "Scenes/Broken.json: objects[0].children[0].children[0].scale: expected an array of 3 numbers"},
        BrokenScene{"unknown component", R"({ "objects": [ { "components": [ { "type": "Bow" } ] } ] })",
                    "Scenes/Broken.json: objects[0].components[0]: unknown component type 'Bow'"},
        BrokenScene{"objects not an array", R"({ "objects": {} })", "Scenes/Broken.json: objects: expected an array"},
        BrokenScene{"nested too deep", kDeepScene.c_str(), kDeepSceneError.c_str()},
        BrokenScene{"long type name", kLongTypeScene.c_str(), kLongTypeError.c_str()}),
    [](const auto& info) { return qf::CaseName(info.param.label); });

TEST_F(ResourceTest, SceneCanPlaceATemplate) {
    Write("Levels/level_3.json", R"({ "name": "level_3", "children": [ { "name": "target" } ] })");
    // The placement renames the template's root from level_3 to Level_3, and the Linker's path
    // uses the new name, so the rename must be in place before references are resolved.
    Write("Scenes/Level.json", Scene(R"(
      { "template": "Levels/level_3", "name": "Level_3", "position": [0, 0, 0] },
      { "name": "BOW", "components": [ { "type": "Linker", "target": "Level_3/target" } ] }
    )"));
    ASSERT_TRUE(eng.scenes().LoadNow("3"));
    GameObject* bow = GameObject::Find("BOW");
    ASSERT_NE(bow, nullptr);
    GameObject* target = GameObject::Find("target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(bow->GetComponent<Linker>()->target, target);
    EXPECT_EQ(target->transform().parent()->gameObject().name, "Level_3");
}

}  // namespace
}  // namespace restest
