// The undrifted shot on every level: with no wind, and with wind on a bow that does not drift
// (pattern 4), the arrow lands where the reticle showed, and its flight lasts long enough for the
// camera's chase to be seen.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/bollet.h"
#include "gameplay/Main.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/WindTable.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "progression/SceneList.h"
#include "support/Aim.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;

struct ShotCase {
    int level;
    bool wind;  // 150 km/h with pattern 4 in use, else 40 km/h (no wind)
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << "level " << c.level << (c.wind ? ", 150 km/h with pattern 4" : ", no wind"); }

std::string Name(const ::testing::TestParamInfo<ShotCase>& i) {
    return "Level" + std::to_string(i.param.level) + (i.param.wind ? "WindPattern4" : "NoWind");
}

class NeutralShot : public qf::SceneFixture, public ::testing::WithParamInterface<ShotCase> {
protected:
    void Configure(app::Options& options) override { options.mode = "arcade"; }
    void BeforeStartScene() override {
        if (!GetParam().wind) return;
        // Past the first launch (which would select pattern 1), with pattern 4 owned and in use.
        engine::PlayerPrefs::SetInt(PrefKeys::ApplicationsLaunched, 1);
        engine::PlayerPrefs::SetInt(PrefKeys::pattern(4), 1);
        for (int k = 1; k <= 5; ++k) engine::PlayerPrefs::SetInt(PrefKeys::selectedpattern(k), k == 4 ? 1 : 0);
    }
};

// What the player would aim at: the centre ring, else a scoring object.
GameObject* AimPoint() {
    if (GameObject* y = GameObject::Find("yello")) return y;
    for (GameObject* t : GameObject::FindGameObjectsWithTag("target"))
        if (t->GetComponent<engine::Collider>()) return t;
    return nullptr;
}

TEST_P(NeutralShot, LandsWithinTenCentimetresOfTheReticleAfterAFlightOfASecondOrSo) {
    const ShotCase c = GetParam();
    MapManager::currentlevel = c.level;
    ASSERT_TRUE(LoadScene(std::to_string(c.level)));
    // Scripted targets stay where the scenery puts them: their scripts go before they first run,
    // and their bodies hold still.
    for (auto* m : GameObject::FindObjectsOfType<Main>()) engine::Destroy(m);
    for (auto* rb : GameObject::FindObjectsOfType<engine::Rigidbody>()) {
        if (rb->gameObject().GetComponent<bollet>()) continue;
        rb->SetEnabled(false);
        rb->isKinematic = true;
        rb->useGravity = false;
        rb->SetEnabled(true);
    }
    auto* lm = FindObjectOfType<LevelManager>();
    ASSERT_NE(lm, nullptr);
    lm->speedVal_Min = lm->speedVal_Max = c.wind ? 150.0f : 40.0f;
    ASSERT_TRUE(RunUntilLog("Level start", 8));
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                     Bow::_instance->currentArrow; }, 2));
    Bow* bow = Bow::_instance;
    if (c.wind) {
        ASSERT_EQ(bow->curveVal, glm::vec2(0.0f, WindTable::kBaseLift)) << "a wind that does not drift";
    } else {
        ASSERT_EQ(bow->curveVal, glm::vec2(0.0f)) << "no wind, no offset";
    }
    // Moving targets hold still: this is about the shot, not the lead.
    for (auto* a : GameObject::FindObjectsOfType<engine::Animation>()) a->Stop();
    GameObject* target = AimPoint();
    ASSERT_NE(target, nullptr) << "level " << c.level << " has nothing to aim at";

    Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    glm::vec3 aimAt = target->transform().position();
    float left = qf::AimReticleAt(*bow, aimAt);
    // A ring is a thin disc: the reticle sits on its centre. A scoring volume is hit on its
    // surface, in front of its centre.
    ASSERT_LT(left, target->name == "yello" ? 0.05f : 1.5f) << "the reticle shows the target";
    const glm::vec3 shown = bow->laserEndPos;
    const uint64_t shotFrame = framesRun();
    Release();
    ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
    ASSERT_TRUE(RunUntil([bow] { return bow->isCollide; }, 3)) << "the arrow touched nothing";
    const float flight = float(framesRun() - shotFrame) * kFrameDt;

    GameObject* arrow = Find("arrow");
    ASSERT_NE(arrow, nullptr);
    glm::vec3 tip = arrow->transform().position() + arrow->transform().up() * 0.4f;
    EXPECT_LT(glm::length(tip - shown), 0.10f) << "landed " << glm::length(tip - shown) << " m from the reticle";
    EXPECT_GE(flight, 0.6f);
    EXPECT_LE(flight, 1.2f);
}

std::vector<ShotCase> Cases() {
    std::vector<ShotCase> cases;
    for (int level = 1; level <= SceneList::kLevelCount; ++level) {
        cases.push_back({level, false});
        cases.push_back({level, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, NeutralShot, ::testing::ValuesIn(Cases()), Name);

}  // namespace
