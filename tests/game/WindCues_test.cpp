// How a level shows its wind: the board's needle points where, on screen, the wind carries the
// arrow (for each of the seven directions, also with the aim turned), and the streamers on the
// range lean downwind, further and faster in a stronger wind, and hang still in calm air.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Bow.h"
#include "gameplay/GamePlayUIData.h"
#include "gameplay/LevelManager.h"
#include "gameplay/WindTable.h"
#include "progression/MapManager.h"
#include "support/Aim.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;

struct Direction {
    AirMode mode;
    const char* name;
    int sx, sy;  // which way it carries the arrow: + right, + up
};
// The side the wind comes from, and where it pushes.
constexpr Direction kDirections[7] = {
    {AirMode::left_bottom, "left_bottom", +1, +1}, {AirMode::left, "left", +1, 0},
    {AirMode::left_top, "left_top", +1, -1},       {AirMode::top, "top", 0, -1},
    {AirMode::right_top, "right_top", -1, -1},     {AirMode::right, "right", -1, 0},
    {AirMode::right_bottom, "right_bottom", -1, +1},
};

int Sign(float v, float deadZone) { return v > deadZone ? 1 : v < -deadZone ? -1 : 0; }

class WindCues : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override { options.mode = "arcade"; }

    // Loads level 1 with its random source seeded and the wind fixed at `speed`, and runs it
    // until the first arrow lies on the bow. A fresh store has pattern 1 in use (step 0.3).
    bool StartLevel(float speed, uint64_t seed = kSeed) {
        engine::Random::Seed(seed);
        MapManager::currentlevel = 1;
        if (!LoadScene("1")) return false;
        auto* lm = FindObjectOfType<LevelManager>();
        if (!lm) return false;
        lm->speedVal_Min = lm->speedVal_Max = speed;
        return RunUntilLog("Level start", 8) &&
               RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                    Bow::_instance->currentArrow; }, 2);
    }

    // Where the raised arrow, shot now with this offset, passes the upright plane `distance`
    // metres ahead of the camera across its aim (at the target's distance: where the player sees
    // the arrow arrive).
    std::optional<glm::vec3> Arrival(glm::vec2 offset, float distance) {
        Bow* bow = Bow::_instance;
        const engine::Transform& eye = bow->mainCam->transform();
        glm::vec3 ahead = eye.forward();
        ahead.y = 0;
        const glm::vec2 keep = bow->neutralCurve;
        bow->neutralCurve = offset;
        std::optional<glm::vec3> at = qf::NeutralCrossing(*bow, eye.position() + glm::normalize(ahead) * distance);
        bow->neutralCurve = keep;
        return at;
    }

    // The shown needle's own +y on screen, in window pixels.
    static glm::vec2 NeedleOnScreen(GameObject& needle) {
        auto* rt = needle.GetComponent<engine::RectTransform>();
        glm::vec2 c[4];
        rt->GetWorldCorners(c);  // bottom-left, bottom-right, top-right, top-left
        return glm::normalize((c[2] + c[3]) * 0.5f - (c[0] + c[1]) * 0.5f);
    }
};

// For every direction the needle's screen direction has the signs of the screen drift between the
// windless shot and the shot with the wind where they arrive at the target's distance, with the
// aim on the target and turned 20 degrees left and right of it.
TEST_F(WindCues, TheNeedlePointsWhereTheArrowDriftsOnScreen) {
    ASSERT_TRUE(StartLevel(200.0f));  // band 16: 4.8 m/s of drift with pattern 1
    Bow* bow = Bow::_instance;
    LevelManager* lm = LevelManager::_instance;
    GamePlayUIData* hud = GamePlayUIData::_instance;
    ASSERT_TRUE(hud->windBoard->activeSelf());
    auto* camera = bow->mainCam->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    const glm::vec3 centre = Find("yello")->transform().position();
    qf::AimReticleAt(*bow, centre);
    const float range = glm::length(glm::vec2(centre.x, centre.z) - glm::vec2(bow->mainCam->transform().position().x,
                                                                            bow->mainCam->transform().position().z));
    const glm::vec2 onTarget(bow->cam_X_Rot, bow->cam_Pitch_Rot);

    for (const Direction& d : kDirections) {
        // The level draws one direction per attempt; set up each as the draw does: the
        // direction, its drift, its board object.
        bow->airmode = d.mode;
        WindTable::Curve xs{}, ys{};
        ASSERT_TRUE(WindTable::Build(int(d.mode), 0.3f, xs, ys));
        lm->arrowMovementSpeedAsPerWind(xs, ys);
        lm->windDirection(int(d.mode));
        GameObject* needle = hud->wind_particles[size_t(d.mode)];
        ASSERT_TRUE(needle->activeSelf());
        for (float turn : {0.0f, -20.0f, 20.0f}) {
            SCOPED_TRACE(std::string(d.name) + ", aim turned " + std::to_string(int(turn)) + " degrees");
            bow->cam_X_Rot = onTarget.x + turn;
            bow->cam_Pitch_Rot = onTarget.y;
            bow->mainCam->transform().SetEulerAngles(glm::vec3(onTarget.y, onTarget.x + turn, 0));
            Step();  // the held press keeps aiming; everything below reads the pose it left
            engine::Canvas::ForceUpdateCanvases();
            std::optional<glm::vec3> windy = Arrival(bow->curveVal, range), calm = Arrival(bow->neutralCurve, range);
            ASSERT_TRUE(windy && calm) << "the shot falls short";
            glm::vec3 a = camera->WorldToScreenPoint(*calm), b = camera->WorldToScreenPoint(*windy);
            ASSERT_GT(a.z, 0);
            ASSERT_GT(b.z, 0);
            const glm::vec2 drift = glm::vec2(b) - glm::vec2(a);
            ASSERT_GT(glm::length(drift), 5.0f) << "the wind moves the landing by a few pixels at least";
            const glm::vec2 shown = NeedleOnScreen(*needle);
            // A push along one axis moves the landing mostly along it; the needle the same.
            EXPECT_EQ(Sign(drift.x, 0.35f * std::abs(drift.y)), d.sx) << "drift " << drift.x << ", " << drift.y;
            EXPECT_EQ(Sign(drift.y, 0.35f * std::abs(drift.x)), d.sy) << "drift " << drift.x << ", " << drift.y;
            EXPECT_EQ(Sign(shown.x, 0.35f * std::abs(shown.y)), d.sx) << "needle " << shown.x << ", " << shown.y;
            EXPECT_EQ(Sign(shown.y, 0.35f * std::abs(shown.x)), d.sy) << "needle " << shown.x << ", " << shown.y;
            // And its angle follows the drift's within a few degrees (a needle turned by the
            // aim's yaw, as a map's compass is, is 20 degrees off).
            float between = glm::degrees(std::acos(glm::clamp(glm::dot(shown, glm::normalize(drift)), -1.0f, 1.0f)));
            EXPECT_LT(between, 6.0f);
        }
    }
}

// ------------------------------------------------------------------ the streamers

struct Sway {
    glm::vec2 mean{0};   // the tip's mean offset from where the streamer is tied (world x, y)
    float travel = 0;    // how far the tip moved in all over the samples
    int crossings = 0;   // how often its sideways motion turned across its mean
};

// The streamer's pieces from the pole's top down: piece0, its child piece1, ...
std::vector<GameObject*> Pieces(const std::string& flag) {
    std::vector<GameObject*> out;
    GameObject* g = GameObject::Find(flag);
    if (!g) return out;
    for (int k = 0;; ++k) {
        engine::Transform* next = g->transform().Find("piece" + std::to_string(k));
        if (!next) break;
        g = &next->gameObject();
        out.push_back(g);
    }
    return out;
}

class WindStreamers : public WindCues {
protected:
    // Samples the near streamer's tip (the middle of its last piece) for two seconds.
    Sway Watch() {
        std::vector<GameObject*> pieces = Pieces("RangeFlagNear");
        EXPECT_GE(pieces.size(), 3u) << "the level has a streamer beside the range";
        if (pieces.size() < 3) return {};
        engine::Transform* tip = pieces.back()->transform().Find("cloth");
        EXPECT_NE(tip, nullptr);
        if (!tip) return {};
        std::vector<glm::vec2> at;
        for (int i = 0; i < 120; ++i) {
            Step();
            at.push_back(glm::vec2(tip->position() - pieces.front()->transform().position()));
        }
        Sway s;
        for (const glm::vec2& p : at) s.mean += p / float(at.size());
        for (size_t i = 1; i < at.size(); ++i) {
            s.travel += glm::length(at[i] - at[i - 1]);
            if ((at[i].x - s.mean.x) * (at[i - 1].x - s.mean.x) < 0) ++s.crossings;
        }
        return s;
    }
    // Loads the level with a seed that draws this direction at this speed (the draw of the
    // direction does not depend on the speed).
    bool StartWith(AirMode mode, float speed) {
        for (uint64_t seed = 1; seed <= 200; ++seed) {
            if (!StartLevel(speed, seed)) return false;
            if (Bow::_instance->airmode == mode) return true;
        }
        ADD_FAILURE() << "no seed draws direction " << int(mode);
        return false;
    }
};

TEST_F(WindStreamers, HangStillInCalmAir) {
    ASSERT_TRUE(StartLevel(40.0f));  // 50 km/h or less is no wind
    const Sway s = Watch();
    EXPECT_NEAR(s.mean.x, 0.0f, 0.005f) << "straight below where it is tied";
    EXPECT_LT(s.mean.y, -1.0f) << "hanging down";
    EXPECT_LT(s.travel, 1e-4f) << "not moving";
}

TEST_F(WindStreamers, LeanDownwindFurtherAndFlutterFasterInAStrongerWind) {
    std::map<int, Sway> strong;
    for (const Direction& d : kDirections) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(StartWith(d.mode, 70.0f));
        const Sway weak = Watch();
        ASSERT_TRUE(StartWith(d.mode, 190.0f));
        const Sway s = Watch();
        strong[int(d.mode)] = s;
        EXPECT_GT(s.travel, 0.2f) << "it flutters";
        EXPECT_GT(s.crossings, weak.crossings + 4) << "faster in the stronger wind";
        if (d.sx == 0) {
            EXPECT_NEAR(s.mean.x, 0.0f, 0.05f) << "a wind from the top leans it to neither side";
            continue;
        }
        EXPECT_GT(weak.mean.x * float(d.sx), 0.15f) << "the tip is downwind: " << weak.mean.x;
        EXPECT_GT(s.mean.x * float(d.sx), weak.mean.x * float(d.sx) + 0.1f) << "further in the stronger wind";
    }
    // What the wind does up and down: a wind from below lifts the tip, one from above keeps it low.
    for (int side : {0, 4}) {  // from the left (0, 1, 2), from the right (6, 5, 4)
        const int low = side == 0 ? 0 : 6, mid = side == 0 ? 1 : 5, high = side == 0 ? 2 : 4;
        EXPECT_GT(strong[low].mean.y, strong[mid].mean.y + 0.05f) << "from " << (side ? "the right" : "the left");
        EXPECT_GT(strong[mid].mean.y, strong[high].mean.y + 0.05f) << "from " << (side ? "the right" : "the left");
    }
    EXPECT_LT(strong[int(AirMode::top)].mean.y, strong[int(AirMode::right_top)].mean.y);
}

}  // namespace
