// The scripted targets (Main) and what the arrow does to the targets of particular levels, each on
// a small scenery of its own written into a copy of the resources: just the objects the behaviour
// needs, a target in front of the bow and the borders that close the range.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Main.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"
#include "support/Aim.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;
using engine::Transform;
using nlohmann::json;

// The five rings of level 1's target, as children of whatever carries them.
json Rings() {
    // Ring i sits at z = -0.085 + 0.02 * i with radius 0.15 * (i + 1): "yello" is the smallest
    // (0.15) at z = -0.085, "white" the largest (0.75) at z = -0.005. An arrow flying towards
    // positive z therefore meets the smaller rings first. Discs 0.01 thick at steps of 0.02 do not
    // overlap, so the order in depth stays clear.
    json rings = json::array();
    const char* names[5] = {"yello", "red", "blue", "black", "white"};
    for (int i = 0; i < 5; ++i)
        rings.push_back({{"name", names[i]},
                         {"position", {0, 0, -0.085 + 0.02 * i}},
                         {"components",
                          {{{"type", "CylinderCollider"}, {"isTrigger", true}, {"radius", 0.15 * (i + 1)},
                            {"height", 0.01}, {"axis", 2}}}}});
    return rings;
}

// Whatever the kind, the entry carries the same size of 1 x 1 x 0.1; boards that need another size
// are scaled through their object.
json Mesh(const char* kind = "box") {
    return {{"type", "MeshRenderer"}, {"mesh", kind}, {"color", "#C0C0C0"}, {"size", {1, 1, 0.1}}};
}

json TriggerBox(std::vector<double> size) {
    return {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", size}};
}

// A convex box for the lamp colliders, half extents h.
json MeshBox(double h, bool trigger) {
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 0 is (-h, -h, -h) and corner 5
    // (binary 101) is (h, -h, h). The index list relies on this numbering: its six groups of two
    // triangles are the faces at -z, +z, -y, +y, -x and +x, so a change to the corner order needs
    // a new index list.
    json v = json::array();
    for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
    return {{"type", "MeshCollider"}, {"isTrigger", trigger}, {"convex", true}, {"vertices", v},
            {"indices", json::array({0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                                     2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7})}};
}

// Level 1's borders around whatever else the level needs.
json Scenery(int level, json children) {
    // The root is named "level_<number>", and the paths given to Main, such as
    // "level_27/Slider/t0", start with that name. Borders come first in the child list and the
    // level's own objects after them, in the order they were passed.
    json all = json::array();
    auto border = [&](const char* n, std::vector<double> p, std::vector<double> s) {
        all.push_back({{"name", n}, {"tag", "border"}, {"position", p}, {"components", {TriggerBox(s)}}});
    };
    // The ground border is 0.5 thick and centred at y = -0.25, so its upper face lies at y = 0.
    // The others close a space from x = -60 to 60 and z = -20 to 60 with a lid at y = 45; the
    // targets around z = 20 are well inside it.
    border("borderGround", {0, -0.25, 0}, {240, 0.5, 240});
    border("borderBack", {0, 20, 60}, {240, 60, 1});
    border("borderLeft", {-60, 20, 0}, {1, 60, 240});
    border("borderRight", {60, 20, 0}, {1, 60, 240});
    border("borderTop", {0, 45, 0}, {240, 1, 240});
    border("borderFront", {0, 20, -20}, {240, 60, 1});
    for (auto& c : children) all.push_back(c);
    return {{"name", "level_" + std::to_string(level)}, {"children", all}};
}

class ScriptedLevel : public qf::SceneFixture {
protected:
    // The sceneries (by level number) and other files (by path) this test writes.
    virtual std::map<int, json> Sceneries() = 0;
    // Paths are relative to the resource root, and the folder must already exist in the copy,
    // since opening an output stream creates no directories. These files are written after the
    // sceneries and replace whatever has the same path.
    virtual std::map<std::string, json> Files() { return {}; }

    void Configure(app::Options& options) override {
        options.mode = "arcade";
        namespace fs = std::filesystem;
        // The process id keeps test processes that run at the same time out of each other's
        // directories. Ids are reused, so a directory left by an aborted run is removed before the
        // copy; otherwise the copy would run into files that already exist.
        root_ = fs::temp_directory_path() / ("qf-scenery-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::copy(QF_RESOURCE_DIR, root_, fs::copy_options::recursive);
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete on disk before the engine is told where to read them.
        for (auto& [level, scenery] : Sceneries())
            std::ofstream(root_ / "Levels" / ("level_" + std::to_string(level) + ".json")) << scenery.dump(1);
        for (auto& [path, content] : Files()) std::ofstream(root_ / path) << content.dump(1);
        options.engine.resourceDir = root_.string();
    }
    void TearDown() override {
        // The fixture is taken down first and the directory deleted afterwards, so the resources
        // stay in place for as long as the engine may still use them.
        qf::SceneFixture::TearDown();
        std::filesystem::remove_all(root_);
    }

    // Loads the level without wind; with ready, runs until the first arrow lies on the bow.
    void StartLevel(int level, bool ready = true) {
        MapManager::currentlevel = level;
        ASSERT_TRUE(LoadScene(std::to_string(level)));
        if (auto* m = FindObjectOfType<LevelManager>()) m->speedVal_Min = m->speedVal_Max = 40;
        if (!ready) return;
        ASSERT_TRUE(RunUntilLog("Level start", 8));
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                         Bow::_instance->currentArrow; }, 2));
        bow = Bow::_instance;
        lm = LevelManager::_instance;
    }
    void Raise() {
        Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    }
    void AimAt(glm::vec3 point) {
        qf::AimReticleAt(*bow, point);
    }
    // A real shot at a point; returns once the arrow has touched something.
    void ShootAt(glm::vec3 point) {
        Raise();
        AimAt(point);
        Release();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
        ASSERT_TRUE(RunUntil([this] { return bow->isCollide; }, 3));
    }
    // Shoots and hands the flying arrow the contact with this collider at once, as the physics
    // would: for targets that move too much to be aimed at.
    bollet* ShootInto(engine::Collider& c) {
        Raise();
        Release();
        EXPECT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
        bollet* arrow = FindObjectOfType<bollet>();
        if (!arrow) {
            ADD_FAILURE() << "no arrow in flight";
            return nullptr;
        }
        arrow->OnTriggerEnter(c);
        return arrow;
    }
    // The arrow's holder ("tmp") and its parent.
    static Transform* HolderParent(GameObject* arrow) {
        Transform* holder = arrow ? arrow->transform().parent() : nullptr;
        if (!holder || holder->gameObject().name != "tmp") return nullptr;
        return holder->parent();
    }
    // Whether nothing of the arrow is drawn: no mesh of it on an active object is enabled (the
    // patterns not in use are inactive; the shaft and the pattern in use must be hidden).
    static bool ArrowHidden(GameObject* arrow) {
        std::vector<engine::MeshRenderer*> ms;
        arrow->GetComponentsInChildren<engine::MeshRenderer>(ms, true);
        for (auto* m : ms)
            if (m->enabled() && m->gameObject().activeInHierarchy()) return false;
        return !ms.empty();
    }
    // Whether anything under g (arrows' holders aside) is drawn.
    static bool AnythingDrawn(GameObject& g) {
        if (g.name == "tmp" || !g.activeInHierarchy()) return false;
        if (auto* m = g.GetComponent<engine::MeshRenderer>(); m && m->enabled()) return true;
        if (auto* sp = g.GetComponent<engine::SpriteRenderer>(); sp && sp->enabled()) return true;
        for (size_t i = 0; i < g.transform().childCount(); ++i)
            if (AnythingDrawn(g.transform().GetChild(i)->gameObject())) return true;
        return false;
    }

    std::filesystem::path root_;
    Bow* bow = nullptr;
    LevelManager* lm = nullptr;
};

// --- Level 27: four targets slide apart and back, at once and every 3 s ---------------------

class Level27 : public ScriptedLevel {
protected:
    std::map<int, json> Sceneries() override {
        json boards = json::array();
        // Positions are in the slider's space, which is scaled by 0.05: x = -30 is 1.5 units left
        // of the slider's centre, and a board of scale 8 is 8 * 0.05 = 0.4 units wide. The bounds
        // in the tests are in this same local space.
        std::vector<std::vector<double>> rest = {{-30, 0, 0}, {30, 0, 0}, {0, 11, 0}, {0, -11, 0}};
        for (int i = 0; i < 4; ++i)
            boards.push_back({{"name", "t" + std::to_string(i)},
                              {"position", rest[size_t(i)]},
                              {"scale", 8},
                              {"components", {Mesh()}},
                              {"children",
                               {{{"name", "face"}, {"tag", "target"}, {"position", {0, 0, -0.1}},
                                 {"components", {TriggerBox({1, 1, 0.02})}}}}}});
        json slider = {{"name", "Slider"},
                       {"position", {0, 2, 20}},
                       {"scale", 0.05},
                       {"components",
                        {{{"type", "Main"},
                          {"targets", {"level_27/Slider/t0", "level_27/Slider/t1", "level_27/Slider/t2",
                                       "level_27/Slider/t3"}}}}},
                       {"children", boards}};
        return {{27, Scenery(27, {slider})}};
    }
};

TEST_F(Level27, FirstSlideAtStartThenEveryThreeSecondsWithinTheDrawnRanges) {
    // Started without waiting for the bow, so that frame 1 of the loop is the first frame after
    // loading. The departure checks below count from there.
    StartLevel(27, false);
    auto* main = Get<Main>("Slider");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->targets.size(), 4u);
    Transform* t[4];
    for (int i = 0; i < 4; ++i) t[i] = &main->targets[size_t(i)]->transform();

    std::vector<int> departures;  // frames at which target 0 leaves its rest position
    // A departure is counted on the frame where x0 crosses -30.5 from rest, half a unit beyond the
    // rest position of -30. While the board stays out, atRest is false and no further entry is
    // made; it turns true again on the way back, so each slide gives one entry.
    bool atRest = true;
    for (int frame = 1; frame <= 600; ++frame) {
        Step();
        float x0 = t[0]->localPosition().x;
        if (atRest && x0 < -30.5f) departures.push_back(frame);
        atRest = x0 >= -30.5f;
        // The departure frame is itself the first step of the slide, so its 60th step is 59 frames
        // later. For a departure at frame 1 this is frame 60.
        if (!departures.empty() && frame == departures.back() + 59) {
            // The slide's last step (60 frames from the departure): every target stands on its
            // drawn value.
            SCOPED_TRACE("slide " + std::to_string(departures.size()));
            EXPECT_GE(t[0]->localPosition().x, -250.0f);
            EXPECT_LE(t[0]->localPosition().x, -70.0f);
            EXPECT_GE(t[1]->localPosition().x, 70.0f);
            EXPECT_LE(t[1]->localPosition().x, 230.0f);
            EXPECT_GE(t[2]->localPosition().y, 30.0f);
            EXPECT_LE(t[2]->localPosition().y, 60.0f);
            // Drawn with the bounds reversed (-12, -50): still between them.
            EXPECT_GE(t[3]->localPosition().y, -50.0f);
            EXPECT_LE(t[3]->localPosition().y, -12.0f);
        }
        // Two seconds after the departure, out and back are both over. The fourth slide leaves at
        // about frame 541 and would reach this point at 662, past the loop's end, so its return is
        // not checked.
        if (!departures.empty() && frame == departures.back() + 121) {
            EXPECT_NEAR(t[0]->localPosition().x, -30.0f, 1e-3);
            EXPECT_NEAR(t[1]->localPosition().x, 30.0f, 1e-3);
            EXPECT_NEAR(t[2]->localPosition().y, 11.0f, 1e-3);
            EXPECT_NEAR(t[3]->localPosition().y, -11.0f, 1e-3);
        }
    }
    // In 600 frames (10 s) slides spaced 180 frames apart leave at about 1, 181, 361 and 541,
    // which makes four. The size is asserted before the entries are indexed.
    ASSERT_EQ(departures.size(), 4u);
    EXPECT_LE(departures[0], 2) << "the first slide comes as the target starts";
    for (size_t i = 1; i < departures.size(); ++i) EXPECT_EQ(departures[i] - departures[i - 1], 180);
}

TEST_F(Level27, AHitBoardGoesWithTheArrowOnceTheCameraTurnsBack) {
    StartLevel(27);
    // Between two slides, shoot at the board that stays lowest in view.
    auto* main = Get<Main>("Slider");
    // Board 0 rests at x = -30 and slides to more negative values, so x above -30.01 means it is
    // back. Three seconds cover a whole period, whatever moment the bow became ready at.
    ASSERT_TRUE(RunUntil([&] { return main->targets[0]->transform().localPosition().x > -30.01f; }, 3));
    GameObject* board = main->targets[0];
    // The trigger and the "target" tag are on the child "face", while the mesh is on the board.
    // The hit goes to the face, and the holder is expected one level up, on the board that slides.
    GameObject* face = board->transform().GetChild(0) ? &board->transform().GetChild(0)->gameObject() : nullptr;
    ASSERT_NE(face, nullptr);
    bollet* b = ShootInto(*face->GetComponent<engine::Collider>());
    ASSERT_NE(b, nullptr);
    GameObject* arrow = &b->gameObject();
    EXPECT_EQ(HolderParent(arrow), &board->transform()) << "stuck in the sliding board";
    // The two waits bracket the moment of removal: nothing has gone 1.4 s after the contact,
    // everything has by 1.6 s. A change to the delay in the game must stay inside this window or
    // move both numbers.
    StepSeconds(1.4f);
    EXPECT_TRUE(face->activeSelf());
    EXPECT_FALSE(ArrowHidden(arrow));
    StepSeconds(0.2f);
    EXPECT_FALSE(face->activeSelf()) << "the hit part is gone";
    EXPECT_FALSE(board->GetComponent<engine::MeshRenderer>()->enabled()) << "and its board";
    EXPECT_TRUE(ArrowHidden(arrow));
    EXPECT_EQ(lm->rightThroughCount, 1);
}

// --- The shipped sceneries, with the game's own arrow template ------------------------------

class ShippedLevel : public ScriptedLevel {
protected:
    std::map<int, json> Sceneries() override { return {}; }
    // A real shot at a point; returns once the arrow has touched something or has been judged.
    void ShootAndWait(glm::vec3 point) {
        Raise();
        AimAt(point);
        Release();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
        ASSERT_TRUE(RunUntil([this] { return bow->isCollide; }, 6));
    }
};

TEST_F(ShippedLevel, Level27AHitBoardScoresNothingMoreAndIsNotDrawn) {
    StartLevel(27);
    auto* main = Get<Main>("Sliders");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->targets.size(), 4u);
    GameObject* board = main->targets[0];
    // Once the boards stand at rest, they stay there: the slides stop.
    ASSERT_TRUE(RunUntil([&] { return board->transform().localPosition().x > -30.001f; }, 4));
    engine::Destroy(main);
    Step();
    Transform* centre = board->transform().Find("yello");
    ASSERT_NE(centre, nullptr);
    const glm::vec3 aim = centre->position();
    ShootAndWait(aim);
    ASSERT_TRUE(RunUntil([this] { return lm->rightThroughCount == 1; }, 1)) << "the first arrow scores on the board";
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 3));
    EXPECT_FALSE(AnythingDrawn(*board)) << "nothing of the hit board is drawn";
    const float score = lm->Score;

    // A second arrow at the same place meets nothing of the board.
    ShootAndWait(aim);
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus != GameStatus::ShootArrow; }, 3));
    EXPECT_EQ(lm->rightThroughCount, 1) << "the board scored again";
    EXPECT_EQ(lm->Score, score);
    EXPECT_EQ(lm->missThroughCount, 1);
}

// Every level that hides the stuck arrow hides all of it, the shaft as much as the pattern in use.
class HiddenArrow : public ShippedLevel, public ::testing::WithParamInterface<int> {};

TEST_P(HiddenArrow, NothingOfTheStuckArrowIsDrawn) {
    StartLevel(GetParam());
    GameObject* ring = Find("yello");
    ASSERT_NE(ring, nullptr);
    bollet* b = ShootInto(*ring->GetComponent<engine::Collider>());
    ASSERT_NE(b, nullptr);
    GameObject* arrow = &b->gameObject();
    ASSERT_NE(arrow->transform().Find("arrowMesh"), nullptr) << "the arrow template has its shaft";
    ASSERT_TRUE(RunUntil([&] { return Bow::_gameStatus == GameStatus::GenratedArrow && bow->currentArrow != arrow; }, 4));
    EXPECT_EQ(lm->rightThroughCount, 1);
    EXPECT_TRUE(ArrowHidden(arrow));
}

INSTANTIATE_TEST_SUITE_P(Levels, HiddenArrow, ::testing::Values(21, 23, 25, 27, 28, 29, 30),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// --- An arrow that lies still on something solid without a hit has missed, in any level ----

class RestingArrow : public ScriptedLevel, public ::testing::WithParamInterface<int> {
protected:
    std::map<int, json> Sceneries() override {
        // A thick solid floor over the whole range (the ground's border inside it) and a solid
        // wall across it, with no border on either: the arrow bounces off the wall and comes to
        // rest on the floor.
        json floor = {{"name", "Shelf"},
                      {"position", {0, -0.5, 44}},
                      {"components", {{{"type", "BoxCollider"}, {"size", {100, 2, 118}}}}}};
        json wall = {{"name", "Wall"},
                     {"position", {0, 10, 13}},
                     {"components", {{{"type", "BoxCollider"}, {"size", {100, 20, 2}}}}}};
        return {{GetParam(), Scenery(GetParam(), {floor, wall})}};
    }
};

TEST_P(RestingArrow, IsAMissAndTheNextArrowComes) {
    StartLevel(GetParam());
    GameObject* first = bow->currentArrow;
    Raise();
    AimAt(glm::vec3(0, 2, 12));
    Release();
    ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
    EXPECT_TRUE(RunUntil([] { return Bow::_gameStatus != GameStatus::ShootArrow; }, 8)) << "the shot never ends";
    EXPECT_TRUE(HasLog("Arrow came to rest without a hit"));
    EXPECT_EQ(lm->missThroughCount, 1);
    EXPECT_EQ(lm->rightThroughCount, 0);
    EXPECT_TRUE(RunUntil([&] { return Bow::_gameStatus == GameStatus::GenratedArrow && bow->currentArrow &&
                                      bow->currentArrow != first; }, 3))
        << "the next arrow comes";
}

INSTANTIATE_TEST_SUITE_P(Levels, RestingArrow, ::testing::Values(2, 35),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// --- Level 26: drops in to a height drawn with reversed bounds, comes back elsewhere -------

class Level26 : public ScriptedLevel {
protected:
    std::map<int, json> Sceneries() override {
        // The parent's scale of 0.05 and the mover's 20 cancel out, so the rings keep their own
        // size while the mover's position is in small units: y = 100 is 2 + 100 * 0.05 = 7 in the
        // world.
        json mover = {{"name", "Mover"}, {"position", {0, 100, 0}}, {"scale", 20}, {"children", Rings()}};
        json main = {{"type", "Main"}, {"AnimaTarget", "level_26/Drop/Mover"}};
        json root = {{"name", "Drop"}, {"position", {0, 2, 20}}, {"scale", 0.05}};
        // The list is spelled out with json::array because nlohmann json reads braces as an object
        // when every element is a pair that starts with a string.
        root["components"] = json::array({main});
        root["children"] = json::array({mover});
        return {{26, Scenery(26, {root})}};
    }
};

TEST_F(Level26, DropHeightAndReturnPlaceStayWithinTheirBounds) {
    StartLevel(26, false);
    Transform& mover = Find("Mover")->transform();
    std::vector<float> drops, returns;
    bool sawDropRise = false;
    // Six cycles give six draws of each value. The checks are on bounds, so they hold for any
    // random sequence.
    for (int cycle = 0; cycle < 6; ++cycle) {
        // 1 s after the start of a cycle it stands at its drawn height; at 7.5 s it is back up
        // at a new place. Cycles start on frames 1, 481, 961, ...
        int base = cycle * 480;
        while (int(framesRun()) < base + 61 + 0) Step();
        drops.push_back(mover.localPosition().y);
        while (int(framesRun()) < base + 61 + 330) Step();
        sawDropRise = sawDropRise || mover.localPosition().y > 99.0f;
        while (int(framesRun()) < base + 61 + 400) Step();
        returns.push_back(mover.localPosition().x);
        EXPECT_EQ(mover.localPosition().y, 100.0f);
    }
    EXPECT_TRUE(sawDropRise) << "rises out to 100";
    for (float y : drops) {
        EXPECT_GE(y, -15.0f) << "drawn with the bounds 20 and -15";
        EXPECT_LE(y, 20.0f);
    }
    for (float x : returns) {
        // The place is drawn from a half-open range: -200 may come up, 200 may not. In the world
        // that is up to 10 units to either side of the parent.
        EXPECT_GE(x, -200.0f);
        EXPECT_LT(x, 200.0f);
    }
}

// --- Level 35: the target that reaches "Terrain" comes back as a copy -----------------------

class Level35 : public ScriptedLevel {
protected:
    std::map<int, json> Sceneries() override {
        json terrain = {{"name", "Terrain"},
                        {"position", {0, -0.5, 20}},
                        {"components", {{{"type", "BoxCollider"}, {"size", {100, 1, 100}}}}}};
        // The parent's offset and the local position add up to (0, 2, 20) in the world, above the
        // terrain, whose upper face is at y = 0. The copy is expected at local y = 25, one unit
        // higher than this start. The offsets differ on every used axis, so mixing up local and
        // world space would show.
        json faller = {{"name", "Faller"}, {"tag", "target"}, {"position", {24, 24, 0}}};
        // The solid box lets the body touch the terrain, while the sphere is the trigger that an
        // arrow can enter. Both stand on the same object, so a test that means one of them has to
        // ask for its exact type.
        faller["components"] = json::array({json{{"type", "Rigidbody"}, {"mass", 1}},
                                            json{{"type", "BoxCollider"}, {"size", {1, 1, 0.2}}},
                                            json{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.6}},
                                            json{{"type", "Main"}}, Mesh()});
        json drop = {{"name", "Drop"}, {"position", {-24, -22, 20}}};
        drop["children"] = json::array({faller});
        return {{35, Scenery(35, {terrain, drop})}};
    }
};

TEST_F(Level35, FallenTargetComesBackAsACopyThatScoresFiftyAndCarriesItsArrow) {
    StartLevel(35);
    ASSERT_TRUE(RunUntilLog("Target fell and came back", 4));
    GameObject* copy = Find("Faller");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag, "target");
    EXPECT_NEAR(glm::distance(copy->transform().localPosition(), glm::vec3(24, 25, 0)), 0.0f, 0.05f);
    // Besides its position, the copy needs the same parent: local (24, 25, 0) gives the right
    // place in the world only under "Drop".
    EXPECT_EQ(copy->transform().parent(), &Find("Drop")->transform());
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("target").size(), 1u) << "the fallen one is gone";
    ASSERT_NE(copy->GetComponent<Main>(), nullptr) << "the copy falls again";

    // Hold it in the air for the shot.
    auto* rb = copy->GetComponent<engine::Rigidbody>();
    // A kinematic body is not moved by gravity, and clearing the velocity removes the speed it had
    // already picked up. ShootAt aims at a single point and needs the target to stay there while
    // the arrow flies.
    rb->isKinematic = true;
    rb->SetVelocity(glm::vec3(0));
    Step();
    // The score is read just before the shot, so the check below measures this hit alone and not
    // what the level started with.
    const float scoreBefore = lm->Score;
    ShootAt(copy->transform().position());
    ASSERT_TRUE(RunUntil([this] { return lm->rightThroughCount == 1; }, 1));
    EXPECT_EQ(lm->Score - scoreBefore, 50.0f) << "a \"target\" scores 50";
    EXPECT_EQ(lm->centerThroughCount, 0);
    Transform* holder = copy->transform().Find("tmp");
    ASSERT_NE(holder, nullptr) << "the arrow's holder hangs on the hit target";
    GameObject* arrow = holder->childCount() ? &holder->GetChild(0)->gameObject() : nullptr;
    ASSERT_NE(arrow, nullptr) << "the arrow's holder hangs on the hit target";

    // Let it fall: the arrow goes down with it.
    rb->isKinematic = false;
    glm::vec3 offset = arrow->transform().position() - copy->transform().position();
    float y0 = copy->transform().position().y;
    Step(12);
    EXPECT_LT(copy->transform().position().y, y0 - 0.1f);
    EXPECT_NEAR(glm::distance(arrow->transform().position() - copy->transform().position(), offset), 0.0f, 1e-3);

    // The next copy comes back clean.
    ASSERT_TRUE(RunUntilLog("Target fell and came back", 4));
    GameObject* next = Find("Faller");
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, copy);
    // The arrow's holder was a child of the fallen target. The new copy must not bring it along,
    // or arrows would pile up with each fall.
    EXPECT_EQ(next->transform().Find("tmp"), nullptr);
}

TEST_F(Level35, EveryCopyDropsFromRestAndOneTouchMakesOneCopy) {
    StartLevel(35, false);
    ASSERT_TRUE(RunUntilLog("Target fell and came back", 4));
    GameObject* copy = Find("Faller");
    ASSERT_NE(copy, nullptr);
    auto* rb = copy->GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    // Not the speed the fallen one hit the ground with: at most a step of gravity.
    EXPECT_GT(rb->velocity().y, -0.5f);
    EXPECT_EQ(CountLog("Target fell and came back"), 1u);
    // One more frame gives the fallen body another chance to report the contact; a second log
    // entry or a second "target" would show that it did.
    Step();
    EXPECT_EQ(CountLog("Target fell and came back"), 1u) << "the fallen one made a single copy";
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("target").size(), 1u);
    // Drops of the same height take the same time: the second fall lasts as long as the first.
    const uint64_t first = framesRun();
    ASSERT_TRUE(RunUntilLog("Target fell and came back", 4));
    const uint64_t second = framesRun();
    ASSERT_TRUE(RunUntilLog("Target fell and came back", 4));
    EXPECT_NEAR(double(framesRun() - second), double(second - first), 2.0);
}

TEST_F(Level35, AHitOnATargetThatFallsBeforeTheHitIsOverStillBringsTheNextArrow) {
    StartLevel(35);
    ASSERT_TRUE(RunUntilLog("Target fell and came back", 4));
    GameObject* target = Find("Faller");
    ASSERT_NE(target, nullptr);
    // The sphere is named explicitly because the object also has a solid box, which a request for
    // any Collider could return instead.
    bollet* b = ShootInto(*target->GetComponent<engine::SphereCollider>());
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(RunUntil([this] { return lm->rightThroughCount == 1; }, 1));
    // It reaches the ground and is replaced well within the 2 s the hit takes.
    ASSERT_TRUE(RunUntilLog("Target fell and came back", 2));
    // The wait for the hit to finish must survive the removal of the object that was hit. A new
    // arrow on the bow shows that it did, and the last check that the hit was counted exactly
    // once.
    EXPECT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                      Bow::_instance->currentArrow; }, 3))
        << "the next arrow comes";
    EXPECT_EQ(lm->targetArrow, lm->init_targetArrow - 1);
}

// --- Bodies that leave the range come back where they started --------------------------------

class LostBody : public ScriptedLevel, public ::testing::WithParamInterface<int> {
protected:
    std::map<int, json> Sceneries() override {
        // Nothing under it: it drops out of the range.
        json body = {{"name", "Mover"}, {"position", {1, 3, 20}}, {"children", Rings()}};
        body["components"] = {{{"type", "Rigidbody"}, {"mass", 1}},
                              {{"type", "BoxCollider"}, {"size", {1, 1, 0.1}}},
                              {{"type", "Main"}}};
        return {{GetParam(), Scenery(GetParam(), {body})}};
    }
};

TEST_P(LostBody, ComesBackAtRestWhereItStarted) {
    StartLevel(GetParam(), false);
    GameObject* mover = Find("Mover");
    ASSERT_NE(mover, nullptr);
    ASSERT_TRUE(RunUntilLog("Target left the range and came back", 4));
    // Position and velocity are compared right after the message appears, before gravity can act
    // again; the velocity must be exactly zero.
    EXPECT_NEAR(glm::distance(mover->transform().position(), glm::vec3(1, 3, 20)), 0.0f, 1e-3f);
    EXPECT_EQ(mover->GetComponent<engine::Rigidbody>()->velocity(), glm::vec3(0.0f));
    // And falls again from there: it is not lost for good.
    ASSERT_TRUE(RunUntilLog("Target left the range and came back", 4));
}

// The function turns each parameter into the suffix of the test's name, such as Level31;
// googletest requires these suffixes to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Levels, LostBody, ::testing::Values(31, 32, 33),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// --- Level 16: "Target"'s child 1 is hidden while the animation is stopped -------------------

class Level16 : public ScriptedLevel {
protected:
    std::map<int, json> Sceneries() override {
        // The clip moves the target by only 0.01 in y and back over 2 s. That is enough for a
        // running animation but far less than the inner ring's radius of 0.15, so a shot aimed at
        // the ring's centre still hits it.
        json clip = {{"name", "sway"}, {"wrap", "loop"},
                     {"tracks", json::array({json{{"property", "position"},
                                                  {"keys", json::array({json::array({0, {0, 2, 20}}),
                                                                        json::array({1, {0, 2.01, 20}}),
                                                                        json::array({2, {0, 2, 20}})})}}})}};
        json face = {{"name", "Face"}, {"children", Rings()}};
        json flag = {{"name", "Flag"}, {"position", {0, 1, 0}}};
        flag["components"] = json::array({Mesh()});
        json target = {{"name", "Target"}, {"position", {0, 2, 20}}};
        target["components"] = json::array({json{{"type", "Animation"}, {"clips", json::array({clip})}}});
        // The order matters: the flag has to be child 1, the one that is hidden. The extra "Face"
        // level between the target and the rings makes the target the rings' grandparent.
        target["children"] = json::array({face, flag});
        return {{16, Scenery(16, {target})}};
    }
};

TEST_F(Level16, TargetsSecondChildHidesWhileTheAnimationIsStopped) {
    StartLevel(16);
    GameObject* target = Find("Target");
    GameObject* flag = Find("Flag");
    ASSERT_NE(flag, nullptr);
    auto* anim = target->GetComponent<engine::Animation>();
    ASSERT_TRUE(anim->isPlaying());
    ShootAt(Find("yello")->transform().position());
    // The remaining checks depend on the hit having landed on the inner ring, so the test stops
    // here if the shot went elsewhere.
    ASSERT_EQ(lm->centerThroughCount, 1) << "the shot hit the centre";
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(flag->activeSelf());
    bollet* arrow = FindObjectOfType<bollet>();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(HolderParent(&arrow->gameObject()), &target->transform())
        << "level 16 holds the arrow by the ring's grandparent";
    // The checks at 1.45 s and 1.55 s enclose the 1.5 s mark, so restarting early fails the first
    // pair and restarting late the second.
    StepSeconds(1.45f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(flag->activeSelf());
    StepSeconds(0.1f);
    EXPECT_TRUE(anim->isPlaying()) << "played again 1.5 s after the hit";
    EXPECT_TRUE(flag->activeSelf());
}

// --- Level 23: a target of parts that go one per frame before the hit counts ----------------

class Level23 : public ScriptedLevel {
protected:
    std::map<int, json> Sceneries() override {
        json board = {{"name", "Board"}, {"position", {0, 2, 20}}};
        board["components"] = json::array({Mesh()});
        json children = Rings();
        // Parts 0 and 1 go in front of the five rings and parts 2 and 3 behind them: part0, part1,
        // the rings, part2, part3, nine children in all. The rings in between use up frames
        // without a part vanishing, which is why the test allows frames with no change.
        for (int i = 0; i < 4; ++i) {
            json part = {{"name", "part" + std::to_string(i)}, {"position", {0.3 * i - 0.45, 0.6, 0}}};
            if (i == 2) part["components"] = json::array({Mesh(), MeshBox(0.1, false)});
            else part["components"] = json::array({json{{"type", "SpriteRenderer"}, {"size", {0.2, 0.2}}}});
            children.insert(children.begin() + (i < 2 ? i : long(children.size())), part);
        }
        board["children"] = children;
        return {{23, Scenery(23, {board})}};
    }
    // Counts parts whose renderer is switched off, be it a sprite or a mesh. The parts remain as
    // objects, so they can still be found by name after they vanish.
    int HiddenParts() {
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            GameObject* p = Find("part" + std::to_string(i));
            auto* s = p->GetComponent<engine::SpriteRenderer>();
            auto* m = p->GetComponent<engine::MeshRenderer>();
            if ((s && !s->enabled()) || (m && !m->enabled())) ++n;
        }
        return n;
    }
};

TEST_F(Level23, PartsGoOnePerFrameBeforeTheHitCounts) {
    StartLevel(23);
    GameObject* board = Find("Board");
    const size_t children = board->transform().childCount();
    const int required = lm->targetArrow;
    ShootAt(Find("yello")->transform().position());
    bollet* b = FindObjectOfType<bollet>();
    ASSERT_NE(b, nullptr);
    GameObject* arrow = &b->gameObject();
    EXPECT_FALSE(board->GetComponent<engine::MeshRenderer>()->enabled()) << "the board goes at once";
    EXPECT_EQ(HiddenParts(), 1) << "the first part in the frame of the hit";
    int frames = 0, hidden = 1;
    while (lm->rightThroughCount == 0 && frames < 30) {
        EXPECT_EQ(lm->targetArrow, required) << "nothing counted before the last part";
        Step();
        ++frames;
        int now = HiddenParts();
        EXPECT_LE(now - hidden, 1) << "one part per frame, frame " << frames;
        hidden = now;
        if (lm->rightThroughCount == 0) { EXPECT_FALSE(ArrowHidden(arrow)); }
    }
    EXPECT_EQ(lm->rightThroughCount, 1);
    EXPECT_EQ(HiddenParts(), 4);
    EXPECT_FALSE(Find("part2")->GetComponent<engine::MeshCollider>()->enabled());
    EXPECT_TRUE(ArrowHidden(arrow));
    // Every child of the board takes its frame, the arrow's holder (its last child now) too.
    EXPECT_EQ(frames, int(children) + 1);
}

// --- Levels 21 and 25: lamps and balloons burst ---------------------------------------------

struct BurstCase {
    // The name becomes the test's suffix; hit is the name of the object that receives the arrow in
    // the scenery of that level.
    const char* name;
    int level;
    const char* hit;
};
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class Bursts : public ScriptedLevel, public ::testing::WithParamInterface<BurstCase> {
protected:
    std::map<int, json> Sceneries() override {
        // The third child of each lamp ("keep", "stays") is there to be spared: the test expects
        // the first two to be destroyed and this one to remain. Names are unique within the
        // scenery because Gone searches by name alone.
        auto leaf = [](const char* n) { return json{{"name", n}}; };
        json mesh4 = {{"name", "Mesh4"}, {"tag", "target"}, {"position", {-1, 0, 0}}};
        mesh4["components"] = json::array({Mesh(), MeshBox(0.3, true)});
        mesh4["children"] = json::array({leaf("light"), leaf("flame"), leaf("keep")});
        json glass = {{"name", "glass"}};
        glass["components"] = json::array({Mesh(), MeshBox(0.2, false)});
        glass["children"] = json::array({leaf("bulb"), leaf("spark"), leaf("stays")});
        // Unlike Mesh4, this lamp has no mesh of its own. Its mesh and the children that vanish
        // are one level deeper, on "glass", so a hit on Mesh5 has to reach through to the child.
        json mesh5 = {{"name", "Mesh5"}, {"tag", "target"}, {"position", {1, 0, 0}}};
        mesh5["components"] = json::array({MeshBox(0.3, true)});
        mesh5["children"] = json::array({glass});
        json post = {{"name", "Post"}, {"position", {0, 2, 20}}};
        post["components"] = json::array({MeshBox(0.05, false)});
        post["children"] = json::array({mesh4, mesh5});
        json balloon = {{"name", "Balloon"}, {"tag", "target"}, {"position", {0, 2, 20}}};
        balloon["components"] = json::array({Mesh("sphere"), json{{"type", "SphereCollider"}, {"isTrigger", true},
                                                                 {"radius", 0.5}}});
        return {{21, Scenery(21, {post})}, {25, Scenery(25, {balloon})}};
    }
    static bool Gone(const char* n) { return engine::GameObject::Find(n) == nullptr; }
};

TEST_P(Bursts, TheHitObjectBurstsAndTheArrowIsHidden) {
    const BurstCase& c = GetParam();
    StartLevel(c.level);
    GameObject* hit = Find(c.hit);
    ASSERT_NE(hit, nullptr);
    bollet* b = ShootInto(*hit->GetComponent<engine::Collider>());
    ASSERT_NE(b, nullptr);
    GameObject* arrow = &b->gameObject();
    // The effect and the hidden arrow are checked before any frame runs, so both must come about
    // within the contact call itself.
    EXPECT_NE(hit->transform().Find("LampExplod"), nullptr) << "the lamp effect hangs on the hit object";
    EXPECT_TRUE(ArrowHidden(arrow));
    // One frame passes before the rest is checked, which gives destroyed objects time to disappear
    // from the search by name.
    Step();
    if (std::string(c.hit) == "Mesh4") {
        EXPECT_FALSE(hit->GetComponent<engine::MeshRenderer>()->enabled());
        EXPECT_FALSE(hit->GetComponent<engine::MeshCollider>()->enabled());
        // Here the lamps differ: a hit on Mesh4 also switches off the collider of the post,
        // whereas one on Mesh5 leaves it on.
        EXPECT_FALSE(Find("Post")->GetComponent<engine::MeshCollider>()->enabled());
        EXPECT_TRUE(Gone("light"));
        EXPECT_TRUE(Gone("flame"));
        EXPECT_FALSE(Gone("keep"));
    } else if (std::string(c.hit) == "Mesh5") {
        GameObject* glass = Find("glass");
        EXPECT_FALSE(glass->GetComponent<engine::MeshRenderer>()->enabled());
        EXPECT_FALSE(glass->GetComponent<engine::MeshCollider>()->enabled());
        EXPECT_FALSE(hit->GetComponent<engine::MeshCollider>()->enabled());
        EXPECT_TRUE(Gone("bulb"));
        EXPECT_TRUE(Gone("spark"));
        EXPECT_FALSE(Gone("stays"));
        EXPECT_TRUE(Find("Post")->GetComponent<engine::MeshCollider>()->enabled());
    } else {
        EXPECT_FALSE(hit->GetComponent<engine::MeshRenderer>()->enabled());
        EXPECT_FALSE(hit->GetComponent<engine::SphereCollider>()->enabled());
    }
    ASSERT_TRUE(RunUntil([this] { return lm->rightThroughCount == 1; }, 1));
    // The effect lasts as long as the hit's 2 s; waiting 2.1 s from the moment it counted leaves a
    // small margin.
    StepSeconds(2.1f);
    EXPECT_EQ(hit->transform().Find("LampExplod"), nullptr) << "the effect goes at the end of the hit";
}

INSTANTIATE_TEST_SUITE_P(Levels, Bursts,
                         ::testing::Values(BurstCase{"Level21Mesh4", 21, "Mesh4"}, BurstCase{"Level21Mesh5", 21, "Mesh5"},
                                           BurstCase{"Level25Balloon", 25, "Balloon"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The practice range: every collision of its target pushes it -----------------------------

class PracticePush : public ScriptedLevel {
protected:
    // This test replaces a scene file rather than a level, but the base class requires the method,
    // so it returns an empty map.
    std::map<int, json> Sceneries() override { return {}; }
    std::map<std::string, json> Files() override {
        json floor = {{"name", "Floor"}, {"position", {0, -0.5, 0}}};
        floor["components"] = json::array({json{{"type", "BoxCollider"}, {"size", {50, 1, 50}}}});
        json ball = {{"name", "Ball"}, {"position", {0, 2, 0}}};
        // The ball has a solid box and a floor whose upper face is at y = 0. It starts with its
        // underside at y = 1.5, so it lands within the frames that the test watches.
        ball["components"] = json::array({json{{"type", "Rigidbody"}, {"mass", 1}},
                                          json{{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
                                          json{{"type", "Main"}, {"AnimaTarget", "Ball"}}});
        return {{"Scenes/Practice.json", json{{"objects", json::array({floor, ball})}}}};
    }
};

TEST_F(PracticePush, TheTargetIsPushedSidewaysByItsLandings) {
    MapManager::currentlevel = 32;  // the practice range's rule holds whatever level was played last
    ASSERT_TRUE(LoadScene("Practice"));
    auto* rb = Get<engine::Rigidbody>("Ball");
    ASSERT_NE(rb, nullptr);
    // It drops straight down onto a flat floor: only the pushes move it sideways.
    float sideways = 0;
    for (int i = 0; i < 240; ++i) {
        Step();
        // The largest sideways speed is kept, as a push may fade or be reversed by the next one
        // before the 240 frames (4 s) are over.
        sideways = std::max(sideways, std::abs(rb->velocity().x));
    }
    EXPECT_GT(sideways, 1.0f);
}

// --- Levels 31 to 34: an arrow stuck in a moving target moves with it ----------------------

class MovingTargets : public ScriptedLevel, public ::testing::WithParamInterface<int> {
protected:
    std::map<int, json> Sceneries() override {
        // The floor is centred at y = 0.5 and 1 thick, so its upper face is at y = 1, above the
        // ground border. Bodies that land on it come to rest with their centre at about 1.5 and do
        // not leave the range.
        json floor = {{"name", "Floor"},
                      {"position", {0, 0.5, 20}},
                      {"components", {{{"type", "BoxCollider"}, {"size", {100, 1, 100}}}}}};
        // 31: a body held low by its script; 32, 33: bodies that drop onto the floor and get
        // pushed; 34: a kinematic body whose AnimaTarget wanders.
        json body = {{"name", "Mover"},
                     {"position", {0, GetParam() == 31 ? 6 : 3, 20}},
                     {"children", Rings()}};
        if (GetParam() == 34) {
            body["components"] = {{{"type", "Rigidbody"}, {"isKinematic", true}},
                                  {{"type", "BoxCollider"}, {"size", {1, 1, 0.1}}},
                                  {{"type", "Main"}, {"AnimaTarget", "level_34/Mover"}}};
        } else {
            body["components"] = {{{"type", "Rigidbody"}, {"mass", 1}},
                                  {{"type", "BoxCollider"}, {"size", {1, 1, 0.1}}},
                                  {{"type", "Main"}}};
        }
        int level = GetParam();
        return {{level, Scenery(level, {floor, body})}};
    }
};

TEST_P(MovingTargets, StuckArrowMovesWithTheTarget) {
    StartLevel(GetParam());
    GameObject* ring = Find("yello");
    ASSERT_NE(ring, nullptr);
    bollet* b = ShootInto(*ring->GetComponent<engine::Collider>());
    ASSERT_NE(b, nullptr);
    GameObject* arrow = &b->gameObject();
    EXPECT_EQ(HolderParent(arrow), &ring->transform()) << "held by the hit ring itself";
    // The arrow's position is converted from world space into the ring's own space; w = 1 makes
    // the ring's translation count. If the arrow is carried rigidly, this value stays constant
    // however the target moves or turns.
    const glm::vec3 local = glm::inverse(ring->transform().localToWorldMatrix()) *
                            glm::vec4(arrow->transform().position(), 1.0f);
    const glm::vec3 ringStart = ring->transform().position();
    // The bouncing targets have come to rest on the floor while the level started: toss them up,
    // they land and their pushes carry them on.
    if (GetParam() == 32 || GetParam() == 33) Get<engine::Rigidbody>("Mover")->SetVelocity(glm::vec3(0, 6, 0));
    float moved = 0;
    for (int i = 0; i < 180; ++i) {
        Step();
        glm::vec3 nowLocal = glm::inverse(ring->transform().localToWorldMatrix()) *
                             glm::vec4(arrow->transform().position(), 1.0f);
        // Checked on each frame and fatal, so the trace names the first frame in which the arrow
        // slipped.
        ASSERT_NEAR(glm::distance(nowLocal, local), 0.0f, 1e-3) << "frame " << i;
        // The greatest distance is kept, not the last one, so a target that wanders back towards
        // its start still counts as having moved. Without this check a motionless target would
        // pass the test.
        moved = std::max(moved, glm::distance(ring->transform().position(), ringStart));
    }
    EXPECT_GT(moved, 0.5f) << "the target did move";
}

INSTANTIATE_TEST_SUITE_P(Levels, MovingTargets, ::testing::Values(31, 32, 33, 34),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
