// The selected bow pattern in level 1: which bow model is shown and where its string ends, the
// bow and arrow materials, the arrow's decoration, and how far the wind bends the shot.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "support/SceneFixture.h"

namespace {
using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::PlayerPrefs;

struct PatternCase {
    const char* name;
    int pattern;   // 1..5
    float step;    // drift per speed band
};

const PatternCase kPatterns[] = {
    {"ClassicWood", 1, 0.3f}, {"HunterGreen", 2, 0.2f}, {"RoyalBlue", 3, 0.1f},
    {"EmberRed", 4, 0.0f},    {"ShadowBlack", 5, 0.0f},
};
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

Color Parse(const std::string& hex) {
    Color c;
    EXPECT_TRUE(Color::Parse(hex.c_str(), c)) << hex;
    return c;
}

bool Same(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

std::string Hex(const Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f));
    return buf;
}

// The mesh renderers of a bow model, split into the body the bow material paints and the trim.
void CollectBowMeshes(GameObject& g, bool inTrim, std::vector<MeshRenderer*>& body, std::vector<MeshRenderer*>& trim) {
    inTrim = inTrim || g.CompareTag(Bow::kTrimTag);
    if (auto* mr = g.GetComponent<MeshRenderer>()) (inTrim ? trim : body).push_back(mr);
    for (engine::Transform* ch : g.transform().children()) CollectBowMeshes(ch->gameObject(), inTrim, body, trim);
}

class BowPatternPlay : public qf::SceneFixture, public ::testing::WithParamInterface<PatternCase> {
protected:
    // A store past its first launch with every pattern owned and exactly pattern n selected.
    static void SelectPattern(int n) {
        PlayerPrefs::SetInt(PrefKeys::ApplicationsLaunched, 1);
        for (int k = 1; k <= 5; ++k) {
            PlayerPrefs::SetInt(PrefKeys::pattern(k), 1);
            PlayerPrefs::SetInt(PrefKeys::selectedpattern(k), k == n ? 1 : 0);
        }
    }
    // Loads level 1 with the given wind speed range.
    bool LoadLevel(float windMin, float windMax) {
        MapManager::currentlevel = 1;
        if (!LoadScene("1")) return false;
        auto* lm = FindObjectOfType<LevelManager>();
        if (!lm) return false;
        lm->speedVal_Min = windMin;
        lm->speedVal_Max = windMax;
        return true;
    }
};

TEST_P(BowPatternPlay, BowAndArrowWearTheSelectedPattern) {
    const PatternCase& c = GetParam();
    const size_t i = size_t(c.pattern - 1);
    SelectPattern(c.pattern);
    ASSERT_TRUE(LoadLevel(40, 40));  // no wind
    ASSERT_TRUE(RunUntilLog("Level start", 8));
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                     Bow::_instance->currentArrow; }, 2));
    Bow* bow = Bow::_instance;
    ASSERT_EQ(bow->bowPattern.size(), 5u);
    ASSERT_EQ(bow->bowMat.size(), 5u);
    ASSERT_EQ(bow->arrowMat.size(), 5u);

    for (size_t k = 0; k < 5; ++k) {
        ASSERT_NE(bow->bowPattern[k], nullptr);
        EXPECT_EQ(bow->bowPattern[k]->activeSelf(), k == i) << "bow model " << k + 1;
    }
    GameObject& model = *bow->bowPattern[i];
    ASSERT_GE(model.transform().childCount(), 2u);
    GameObject* top = &model.transform().GetChild(0)->gameObject();
    GameObject* bottom = &model.transform().GetChild(1)->gameObject();
    EXPECT_EQ(bow->topAnchor, top);
    EXPECT_EQ(bow->bottomAnchor, bottom);
    // The string at rest runs between the shown model's ends.
    ASSERT_NE(bow->line1, nullptr);
    ASSERT_NE(bow->line2, nullptr);
    for (engine::LineRenderer* line : {bow->line1, bow->line2}) {
        EXPECT_LT(glm::distance(line->GetPosition(0), top->transform().position()), 1e-4f);
        EXPECT_LT(glm::distance(line->GetPosition(1), bottom->transform().position()), 1e-4f);
    }

    // The bow material paints the whole body of the shown model; the trim keeps its own colour.
    const Color bowColour = Parse(bow->bowMat[i]);
    std::vector<MeshRenderer*> body, trim;
    CollectBowMeshes(model, false, body, trim);
    ASSERT_FALSE(body.empty());
    ASSERT_FALSE(trim.empty()) << "the nocks and grip are trim";
    for (MeshRenderer* mr : body)
        EXPECT_TRUE(Same(mr->material.color, bowColour))
            << mr->gameObject().name << " is " << Hex(mr->material.color) << ", not " << bow->bowMat[i];
    for (MeshRenderer* mr : trim)
        EXPECT_FALSE(Same(mr->material.color, bowColour)) << mr->gameObject().name << " should stand out";

    // The arrow: its shaft in the arrow material, only the n-th decoration shown.
    engine::Transform* shaft = bow->currentArrow->transform().Find("arrowMesh");
    ASSERT_NE(shaft, nullptr);
    auto* shaftMesh = shaft->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(shaftMesh, nullptr);
    EXPECT_TRUE(Same(shaftMesh->material.color, Parse(bow->arrowMat[i])))
        << "shaft is " << Hex(shaftMesh->material.color) << ", not " << bow->arrowMat[i];
    auto* arrow = bow->currentArrow->GetComponent<bollet>();
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->arrowPattern.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        ASSERT_NE(arrow->arrowPattern[k], nullptr);
        EXPECT_EQ(arrow->arrowPattern[k]->activeSelf(), k == i) << "arrow decoration " << k + 1;
    }
    EXPECT_FALSE(HasLog("has no \"arrowMesh\""));
}

TEST_P(BowPatternPlay, WindDriftFollowsThePattern) {
    const PatternCase& c = GetParam();
    SelectPattern(c.pattern);
    // Each load draws its own direction; reseeding before it walks through several of them.
    const float sx[7] = {1, 1, 1, 0, -1, -1, -1};
    const float sy[7] = {1, 0, -1, -1, -1, 0, 1};
    std::map<int, glm::vec2> byDirection;
    for (uint64_t seed = 1; seed <= 40 && byDirection.size() < 4; ++seed) {
        engine::Random::Seed(seed);
        ASSERT_TRUE(LoadLevel(120.9f, 120.9f));  // band 8
        ASSERT_TRUE(RunUntil([this] {
            auto* lm = LevelManager::_instance;
            return lm && lm->airHandler && lm->airHandler->activeSelf() && Bow::_instance &&
                   Bow::_instance->curveVal != glm::vec2(0);
        }, 2)) << "seed " << seed;
        const int d = int(Bow::_instance->airmode);
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 6);
        const glm::vec2 v = Bow::_instance->curveVal;
        EXPECT_NEAR(v.x, 8 * c.step * sx[d], 1e-4) << "direction " << d;
        EXPECT_NEAR(v.y, 5.6f + 8 * c.step * sy[d], 1e-4) << "direction " << d;
        byDirection[d] = v;
    }
    ASSERT_GE(byDirection.size(), 3u) << "too few directions drawn";
    std::set<std::pair<float, float>> offsets;
    for (const auto& [d, v] : byDirection) offsets.insert({v.x, v.y});
    if (c.step == 0.0f) {
        EXPECT_EQ(offsets.size(), 1u) << "no drift: every direction gives the base offset";
        EXPECT_EQ(byDirection.begin()->second, glm::vec2(0.0f, 5.6f));
    } else {
        EXPECT_EQ(offsets.size(), byDirection.size()) << "each direction bends the arrow its own way";
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, BowPatternPlay, ::testing::ValuesIn(kPatterns),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

class BowPatternScene : public qf::SceneFixture {};

// The five patterns look different in play: no two share a bow or an arrow material.
TEST_F(BowPatternScene, FivePatternsHaveTheirOwnMaterials) {
    MapManager::currentlevel = 1;
    ASSERT_TRUE(LoadScene("1"));
    auto* bow = FindObjectOfType<Bow>();
    ASSERT_NE(bow, nullptr);
    for (const std::vector<std::string>* mats : {&bow->bowMat, &bow->arrowMat}) {
        ASSERT_EQ(mats->size(), 5u);
        std::set<std::string> seen;
        for (const std::string& m : *mats) {
            Color c;
            EXPECT_TRUE(Color::Parse(m.c_str(), c)) << m;
            seen.insert(m);
        }
        EXPECT_EQ(seen.size(), 5u);
    }
}

}  // namespace
