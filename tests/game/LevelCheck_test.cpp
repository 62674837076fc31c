// The level checker over every level: file, scenery, triggers, a closed play area and targets in
// sight for every required hit; and on small sceneries that break the last rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "progression/SceneList.h"
#include "support/SceneFixture.h"
#include "tools/LevelChecker.h"

namespace {
using nlohmann::json;

class LevelCheck : public qf::SceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelCheck, HasNoFindings) {
    tools::LevelCheck c = tools::CheckLevel(app(), driver(), GetParam());
    EXPECT_GT(c.probes, 0);
    EXPECT_EQ(c.probesEnded, c.probes);
    for (const std::string& f : c.findings) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelCheck, ::testing::Range(1, SceneList::kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// --- Sceneries whose targets in sight run out, or do not --------------------------------------

json Mesh() { return {{"type", "MeshRenderer"}, {"mesh", "box"}, {"color", "#C0C0C0"}, {"size", {1, 1, 0.1}}}; }

// The five rings (trigger discs, drawn by nothing of their own) and a face drawn behind them.
json Face() {
    json out = json::array();
    const char* names[5] = {"yello", "red", "blue", "black", "white"};
    for (int i = 0; i < 5; ++i)
        out.push_back({{"name", names[i]},
                       {"position", {0, 0, -0.085 + 0.02 * i}},
                       {"components",
                        {{{"type", "CylinderCollider"}, {"isTrigger", true}, {"radius", 0.15 * (i + 1)}, {"height", 0.01},
                          {"axis", 2}}}}});
    out.push_back({{"name", "paint"}, {"position", {0, 0, 0.05}}, {"components", {Mesh()}}});
    return out;
}

// Targets standing side by side 20 m out; `board`: each carries a mesh of its own (the board a
// hit of level 23 explodes, or a sliding board of level 27).
json Targets(int count, bool board) {
    json out = json::array();
    for (int i = 0; i < count; ++i) {
        json t = {{"name", "stand" + std::to_string(i)}, {"position", {2.0 * i - count + 1.0, 2, 20}}, {"children", Face()}};
        if (board) t["components"] = json::array({Mesh()});
        out.push_back(t);
    }
    return out;
}

json Scenery(int level, json children) {
    auto border = [](const char* n, std::vector<double> p, std::vector<double> size) {
        return json{{"name", n}, {"tag", "border"}, {"position", p},
                    {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", size}}}}};
    };
    json all = json::array({border("borderGround", {0, -0.25, 0}, {240, 0.5, 240}), border("borderBack", {0, 20, 60}, {240, 60, 1}),
                            border("borderLeft", {-60, 20, 0}, {1, 60, 240}), border("borderRight", {60, 20, 0}, {1, 60, 240}),
                            border("borderTop", {0, 45, 0}, {240, 1, 240}), border("borderFront", {0, 20, -20}, {240, 60, 1})});
    for (auto& c : children) all.push_back(c);
    return {{"name", "level_" + std::to_string(level)}, {"children", all}};
}

struct SightCase {
    const char* name;
    int level;      // its level file asks for the hits
    int targets;
    bool boards;
    const char* finding;  // the one finding expected, or "" for none
};
void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

class TargetsInSight : public qf::SceneFixture, public ::testing::WithParamInterface<SightCase> {
protected:
    void Configure(app::Options& options) override {
        options.mode = "arcade";
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / ("qf-sight-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::copy(QF_RESOURCE_DIR, root_, fs::copy_options::recursive);
        const SightCase& c = GetParam();
        std::ofstream(root_ / "Levels" / ("level_" + std::to_string(c.level) + ".json"))
            << Scenery(c.level, Targets(c.targets, c.boards)).dump(1);
        options.engine.resourceDir = root_.string();
    }
    void TearDown() override {
        qf::SceneFixture::TearDown();
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
};

TEST_P(TargetsInSight, AreCountedAgainstTheRequiredHits) {
    const SightCase& c = GetParam();
    tools::LevelCheck check = tools::CheckLevel(app(), driver(), c.level);
    EXPECT_EQ(check.probesEnded, check.probes);
    if (std::string(c.finding).empty()) {
        for (const std::string& f : check.findings) ADD_FAILURE() << f;
    } else {
        ASSERT_EQ(check.findings.size(), 1u);
        EXPECT_EQ(check.findings[0], c.finding);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sceneries, TargetsInSight,
    ::testing::Values(
        // Level 23 asks for 8 hits: a target of parts flies apart on its first.
        SightCase{"OneTargetOfPartsForEightHits", 23, 1, true,
                  "level 23: the targets in sight run out after 1 hits; the level asks for 8"},
        // A target without a board of its own stays when hit.
        SightCase{"OneTargetThatStaysForEightHits", 23, 1, false, ""},
        // Level 27 asks for 4 hits: each board is shot once.
        SightCase{"ThreeBoardsForFourHits", 27, 3, true, "level 27: the targets in sight run out after 3 hits; the level asks for 4"},
        SightCase{"FourBoardsForFourHits", 27, 4, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
