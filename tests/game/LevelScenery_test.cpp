// Every level's scenery, loaded headless: the template is placed, its targets carry the rings (or
// "target" triggers) the arrow scores, every trigger in it is of a kind the arrow knows, the target
// stands within the aim limits of the level file, and every shot within those limits ends in a
// contact.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"
#include "progression/SceneList.h"
#include "support/SceneFixture.h"

namespace {
using engine::Collider;
using engine::GameObject;

// Ring colliders are recognised by these exact object names, while "target" and "border" are
// recognised by tag. The same set also lists the children each ring target must have, so adding a
// name here makes it compulsory on every target with rings.
const std::set<std::string> kRings = {"yello", "red", "blue", "black", "white"};

bool KnownTrigger(const GameObject& g) {
    return kRings.count(g.name) || g.tag == "target" || g.tag == "border";
}

// The camera's forward axis for a pitch (degrees, + looks down) and yaw (+ turns right).
glm::vec3 Forward(float pitch, float yaw) {
    // The result has length 1. Pitch 0 and yaw 0 give (0, 0, 1), straight down the range; yaw 90
    // gives (1, 0, 0) and pitch 90 gives (0, -1, 0).
    float p = glm::radians(pitch), y = glm::radians(yaw);
    return glm::vec3(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p));
}

class LevelScenery : public qf::SceneFixture, public ::testing::WithParamInterface<int> {
protected:
    void Configure(app::Options& options) override { options.mode = "arcade"; }

    // Hands its results over through the members because the ASSERT macros need a function that
    // returns void.
    void Load() {
        level = GetParam();
        MapManager::currentlevel = level;
        ASSERT_TRUE(LoadScene(std::to_string(level)));
        // The first aim limit serves as the sign that the file has been applied: it must turn
        // non-zero within 3 seconds.
        ASSERT_TRUE(RunUntil([] { return LevelManager::_instance && LevelManager::_instance->lookingEndPoint[0] != 0; }, 3))
            << "the level file sets the aim limits";
        Step(2);  // every collider is in the physics world
        scenery = Find("Level_" + std::to_string(level));
        ASSERT_NE(scenery, nullptr);
        lm = LevelManager::_instance;
    }
    // Looks only below the level's scenery object and leaves out triggers that are disabled or
    // inactive.
    std::vector<Collider*> Triggers() {
        std::vector<Collider*> all, out;
        scenery->GetComponentsInChildren<Collider>(all);
        for (Collider* c : all)
            if (c->isTrigger && c->isActiveAndEnabled()) out.push_back(c);
        return out;
    }
    // The first trigger a straight shot from the archer's eye meets (solid colliders are passed),
    // or null when the ray leaves everything.
    GameObject* FirstTrigger(glm::vec3 dir) {
        glm::vec3 from = kEye + dir * 1.5f;  // past the bow and the aiming plane
        // Each pass gets beyond one surface, so after 16 surfaces that do not count the result is
        // null, just as for a ray that meets nothing.
        for (int i = 0; i < 16; ++i) {
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(engine::Ray{from, dir}, hit, 3000.0f)) return nullptr;
            if (hit.collider->isTrigger && hit.gameObject->name != "hitArea") return hit.gameObject;
            // Restarting 2 cm behind the contact keeps the next ray from meeting the same surface
            // again and using up the passes.
            from = hit.point + dir * 0.02f;
        }
        return nullptr;
    }

    static constexpr glm::vec3 kEye{0.0f, 1.6f, 0.0f};
    int level = 0;
    GameObject* scenery = nullptr;
    LevelManager* lm = nullptr;
};

TEST_P(LevelScenery, IsPlacedAtTheOriginWithItsOwnSunAndSky) {
    const size_t before = engine::Log::LineCount();
    Load();
    StepSeconds(4);  // the scripted targets make their first moves
    for (const std::string& e : engine::Log::ErrorsSince(before)) ADD_FAILURE() << "logged while playing: " << e;
    EXPECT_EQ(scenery->transform().parent(), nullptr);
    EXPECT_EQ(scenery->transform().position(), glm::vec3(0));
    EXPECT_GT(scenery->transform().childCount(), 10) << "a place, not an empty field";
    EXPECT_NE(scenery->transform().Find("Sun"), nullptr);
    EXPECT_NE(scenery->transform().Find("Ground"), nullptr);
}

TEST_P(LevelScenery, TargetsCarryTheFiveRingsOrATargetTrigger) {
    Load();
    int ringSets = 0, targetTriggers = 0;
    // A set, so each target face is checked once; "yello" stands for its target, and its parent
    // must hold the other rings.
    std::set<const engine::Transform*> parents;
    for (Collider* c : Triggers()) {
        GameObject& g = c->gameObject();
        if (g.name == "yello") parents.insert(g.transform().parent());
        if (g.tag == "target") ++targetTriggers;
    }
    for (const engine::Transform* face : parents) {
        ASSERT_NE(face, nullptr);
        for (const std::string& ring : kRings) {
            const engine::Transform* t = face->Find(ring);
            ASSERT_NE(t, nullptr) << "the target beside \"yello\" has no \"" << ring << "\"";
            auto* col = t->gameObject().GetComponent<Collider>();
            ASSERT_NE(col, nullptr) << ring;
            EXPECT_TRUE(col->isTrigger) << ring;
        }
        ++ringSets;
    }
    // Either kind is enough: a level with one "target" trigger and no rings passes.
    EXPECT_GT(ringSets + targetTriggers, 0) << "something to score on";
}

TEST_P(LevelScenery, EveryTriggerIsARingATargetOrABorder) {
    Load();
    std::vector<Collider*> triggers = Triggers();
    EXPECT_FALSE(triggers.empty());
    int borders = 0;
    for (Collider* c : triggers) {
        GameObject& g = c->gameObject();
        EXPECT_TRUE(KnownTrigger(g)) << "\"" << g.name << "\" (tag \"" << g.tag << "\")";
        // Needed besides the check above, because a "hitArea" tagged "target" would count as known
        // there, yet FirstTrigger passes through that name.
        EXPECT_NE(g.name, "hitArea");
        borders += g.tag == "border" ? 1 : 0;
    }
    EXPECT_GE(borders, 6) << "ground, back, sides, roof and front";
}

TEST_P(LevelScenery, TheTargetStandsWithinTheAimLimits) {
    Load();
    // The limits come in the order right, left, down, up. With 25/-25/12/-8 the yaw runs from -25
    // to 25 and the pitch from -8 (up) to 12 (down).
    float maxYaw = float(lm->lookingEndPoint[0]), minYaw = float(lm->lookingEndPoint[1]);
    float maxPitch = float(lm->lookingEndPoint[2]), minPitch = float(lm->lookingEndPoint[3]);
    int scoring = 0;
    for (Collider* c : Triggers()) {
        GameObject& g = c->gameObject();
        if (g.name != "yello" && g.tag != "target") continue;
        glm::vec3 to = g.transform().position() - kEye;
        // The reverse of Forward. The minus on the pitch makes down positive: a target 10 ahead
        // and 1 below the eye has yaw 0 and pitch about 5.7.
        float yaw = glm::degrees(std::atan2(to.x, to.z));
        float pitch = -glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z)));
        EXPECT_GT(to.z, 0.0f) << g.name << " is in front";
        EXPECT_LT(yaw, maxYaw) << g.name;
        EXPECT_GT(yaw, minYaw) << g.name;
        EXPECT_LT(pitch, maxPitch) << g.name;
        EXPECT_GT(pitch, minPitch) << g.name;
        ++scoring;
    }
    // Without a scoring trigger the loop would check nothing and the test would pass.
    EXPECT_GT(scoring, 0);
}

TEST_P(LevelScenery, EveryShotWithinTheAimLimitsEndsInAContact) {
    Load();
    // The wind bends a shot by a few degrees beyond where the bow points.
    const float margin = 6.0f;
    float maxYaw = float(lm->lookingEndPoint[0]) + margin, minYaw = float(lm->lookingEndPoint[1]) - margin;
    float maxPitch = float(lm->lookingEndPoint[2]) + margin, minPitch = float(lm->lookingEndPoint[3]) - margin;
    // Limits of 25/-25/12/-8 widen to yaw -31 to 31 and pitch -14 to 18, which makes 32 by 17
    // directions, 544 shots.
    for (float pitch = minPitch; pitch <= maxPitch; pitch += 2.0f)
        for (float yaw = minYaw; yaw <= maxYaw; yaw += 2.0f) {
            GameObject* g = FirstTrigger(Forward(pitch, yaw));
            // Has to stop the test here, since the next check dereferences the result.
            ASSERT_NE(g, nullptr) << "a shot at pitch " << pitch << ", yaw " << yaw << " flies on forever";
            EXPECT_TRUE(KnownTrigger(*g)) << "a shot at pitch " << pitch << ", yaw " << yaw << " stops on \"" << g->name << "\"";
        }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelScenery, ::testing::Range(1, SceneList::kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
