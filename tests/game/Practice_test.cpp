// The practice range headless at a fixed 60 Hz: the start, the step cycle, the practice wind,
// the draw and the release, hits and misses, the camera's return, pause and the back key, the
// first target's push, and the sounds of the range (what the null audio backend recorded).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/render/LineRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "practice/Practice.h"
#include "practice/Practice_Arrow.h"
#include "progression/PrefKeys.h"
#include "support/LimbTips.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;

// Yaw (positive right) and pitch (positive down) of a direction, in degrees, as the camera's
// Euler angles read.
glm::vec2 YawPitch(glm::vec3 d) {
    // Unit length makes d.y the sine of the elevation, which asin needs. (1, 0, 1) gives yaw 45
    // and pitch 0; (0, 1, 1) gives yaw 0 and pitch -45, since looking up is negative here. The
    // vector must not have zero length.
    d = glm::normalize(d);
    return {glm::degrees(std::atan2(d.x, d.z)), -glm::degrees(std::asin(d.y))};
}

// Tests call Open(), then Begin(), then the shooting helpers, all of which work through p. The
// helpers that return nothing use ASSERT, and a failed ASSERT ends just the helper, so the test
// body carries on with its next line.
class PracticeRange : public qf::SceneFixture {
protected:
    // Loads the range; the instructions dialog is shown and nothing can be shot yet.
    void Open() {
        ASSERT_TRUE(LoadScene("Practice"));
        Step(2);
        p = Practice::instance;
        ASSERT_NE(p, nullptr);
    }
    // Taps the instructions' button and waits for the first arrow.
    void Begin() {
        // The dialog's first child grows as the dialog appears, so the tap waits until its x scale
        // has passed 1.1.
        ASSERT_TRUE(RunUntil([this] { return p->dialog->transform().GetChild(0)->localScale().x > 1.1f; }, 1));
        ASSERT_TRUE(Tap("nextStep"));
        WaitForArrow();
    }
    void WaitForArrow() {
        // The state alone is not enough: the callers use currentArrow straight away, so the wait
        // also asks for a non-null arrow.
        ASSERT_TRUE(RunUntil([this] { return p->P_state == PracticeState::generateArrow && p->currentArrow; }, 6));
    }
    glm::vec2 Centre() { return {engine().screenWidth / 2.0f, engine().screenHeight / 2.0f}; }
    // Presses on the aiming plane and waits until the arrow is drawn.
    void Draw() {
        // The press must take effect at once (getUpBow), but a release in that state cancels the
        // draw. The helper therefore returns at adjustArrow, from where a release shoots.
        Press(Centre().x, Centre().y);
        ASSERT_EQ(p->P_state, PracticeState::getUpBow);
        ASSERT_TRUE(RunUntil([this] { return p->P_state == PracticeState::adjustArrow; }, 1));
    }
    // Turns the camera until, seen from it, the aim marker lies over the point.
    void AimAt(glm::vec3 point) {
        engine::Transform& cam = p->mainCam->transform();
        // The marker need not lie on the camera's axis, so the right rotation is approached step
        // by step. Each pass measures the angles to the point and to the marker and turns by the
        // difference: a point at yaw 3 with the marker at yaw 1 turns the camera 2 degrees right.
        // The loop has no early exit and reports no remaining error.
        for (int i = 0; i < 12; ++i) {
            p->setDirectionLine();
            glm::vec2 want = YawPitch(point - cam.position());
            glm::vec2 have = YawPitch(p->laserEndPos - cam.position());
            p->cam_X_Rot += want.x - have.x;
            p->cam_Pitch_Rot += want.y - have.y;
            // Despite its name, cam_X_Rot is the yaw and goes into the y angle; cam_Pitch_Rot is
            // the rotation about x. The fields and the transform are set together so that they
            // agree.
            cam.SetEulerAngles(glm::vec3(p->cam_Pitch_Rot, p->cam_X_Rot, 0));
        }
        // The last pass turned the camera after measuring, so the marker is worked out once more
        // for the final rotation.
        p->setDirectionLine();
    }
    GameObject* ShownTarget() {
        // The targets are tried in number order and the first active one is returned, or null when
        // none is shown.
        for (GameObject* t : {p->target_1, p->target_2, p->target_3, p->target_4})
            if (t->activeSelf()) return t;
        return nullptr;
    }
    // What a drawn speed of 50 km/h leaves: no wind, the step's own vertical offset.
    void CalmTheWind() {
        // The order matters: a speed of 50 clears the wind but leaves the old sideways offset in
        // curveVal, so the whole vector is overwritten afterwards. stepCount must be a valid row
        // (0 to 6); right after the seventh hit it is 7, so wait for the next arrow before calling
        // this.
        p->setAirSide(50, 0);
        p->curveVal = {0, Practice::kSteps[size_t(p->stepCount)].yCurve};
    }
    // Draws, aims the marker at the shown target's centre, releases and waits for the result.
    // True for a good hit.
    bool ShootAtCentre() {
        // The wind is left as it is, so on steps from 3 on the tests call CalmTheWind() first. The
        // function returns at the contact, before the next arrow; follow it with WaitForArrow()
        // before shooting again.
        GameObject* target = ShownTarget();
        if (!target) return false;
        int step = p->stepCount;
        // The log keeps the hits of earlier shots, so a good hit shows as a higher count, not as
        // the mere presence of the line.
        size_t hits = CountLog("Practice arrow hit");
        Draw();
        AimAt(target->transform().position());
        Release();
        EXPECT_EQ(p->P_state, PracticeState::shootArrow);
        bool ended = RunUntil([this] { return p->isCollide; }, 6);
        EXPECT_TRUE(ended) << "step " << step << ": the arrow touched nothing";
        return ended && CountLog("Practice arrow hit") > hits;
    }
    // Shoots straight up and waits until the miss has given a new arrow.
    void Miss() {
        Draw();
        // Pitch is positive downwards, so -45 points the camera halfway up to the zenith, away
        // from the target.
        p->cam_Pitch_Rot = -45;
        p->mainCam->transform().SetEulerAngles(glm::vec3(-45, 0, 0));
        Release();
        ASSERT_TRUE(RunUntil([this] { return p->isCollide; }, 8));
        ASSERT_TRUE(HasLog("Practice arrow missed"));
        // Unlike ShootAtCentre(), this returns with the next arrow ready, so another draw may
        // follow directly.
        WaitForArrow();
    }

    // Borrowed from the scene and set by Open(). Loading the scene again makes a new Practice,
    // after which this must be read again.
    Practice* p = nullptr;
};

TEST_F(PracticeRange, StartShowsTheInstructionsAndTheFirstTargetOnly) {
    Open();
    EXPECT_TRUE(p->dialog->activeSelf());
    EXPECT_TRUE(p->target_1->activeSelf());
    EXPECT_FALSE(p->target_2->activeSelf());
    EXPECT_FALSE(p->target_3->activeSelf());
    EXPECT_FALSE(p->target_4->activeSelf());
    EXPECT_FALSE(p->wind->activeSelf());
    EXPECT_FALSE(p->windBoard->activeSelf());
    EXPECT_FALSE(p->reticalPointer->activeSelf());
    EXPECT_EQ(p->distanceValue->text, "0");
    // generaingArrow is the state before an arrow is ready; generateArrow, which WaitForArrow()
    // looks for, means one can be drawn.
    EXPECT_EQ(p->P_state, PracticeState::generaingArrow);
    // The first four steps place target_1 at entries 0 to 3, so fewer entries would make the
    // indexing here and in the later tests run past the end.
    ASSERT_GE(p->targetPos.size(), 4u);
    EXPECT_LT(glm::length(p->target_1->transform().position() - p->targetPos[0]), 1e-4f);
    EXPECT_EQ(p->init_CameraPos, p->mainCam->transform().position());
}

TEST_F(PracticeRange, APressWhileTheInstructionsAreShownDoesNothing) {
    Open();
    // Even with an arrow lying ready, the dialog keeps the bow still.
    p->P_state = PracticeState::generateArrow;
    Press(Centre().x, Centre().y);
    // Forty frames are enough for a full draw, so a press that had got through would have changed
    // the state by now.
    Step(40);
    EXPECT_EQ(p->P_state, PracticeState::generateArrow);
    Release();
}

// Aiming the marker at the centre of the step's target hits it on every step (no wind).
TEST_F(PracticeRange, AShotAtTheCentreThroughTheMarkerHitsOnEveryStep) {
    Open();
    Begin();
    for (int step = 0; step < Practice::kStepCount; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(p->stepCount, step);
        CalmTheWind();
        EXPECT_TRUE(ShootAtCentre());
        // On the last pass this also waits for the count to go from 7 back to 0, which the check
        // after the loop relies on.
        WaitForArrow();
    }
    EXPECT_EQ(p->stepCount, 0) << "the seventh hit starts the cycle again";
}

TEST_F(PracticeRange, AFullCycleShowsItsDistancesAndStartsAgainAtTheFirstPlace) {
    Open();
    Begin();
    // The distance grows over the first four steps, all on target_1. From step 4 on it stays at 20
    // and the target changes instead.
    const char* shown[] = {"5", "10", "15", "20", "20", "20", "20"};
    GameObject* targets[] = {p->target_1, p->target_1, p->target_1, p->target_1, p->target_2, p->target_3, p->target_4};
    for (int step = 0; step < Practice::kStepCount; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(p->stepCount, step);
        EXPECT_EQ(p->distanceValue->text, shown[step]);
        EXPECT_EQ(ShownTarget(), targets[step]);
        const Practice::StepData& row = Practice::kSteps[size_t(step)];
        EXPECT_FLOAT_EQ(p->force, row.force);
        EXPECT_FLOAT_EQ(p->reticalDistance, row.reticleDistance);
        EXPECT_FLOAT_EQ(p->reticalPointer->transform().localScale().x, row.reticleScale);
        EXPECT_EQ(p->reticalPointer->transform().localScale().z, 0.0f);
        // These values are read before CalmTheWind() overwrites curveVal. From step 3 on a random
        // wind may alter the offset and show the board, so there is no fixed value to expect.
        if (step < 3) {
            EXPECT_FLOAT_EQ(p->curveVal.y, row.yCurve);
            EXPECT_FALSE(p->windBoard->activeSelf());
        }
        // target_1 moves through the first four places; the later steps show other targets, which
        // have no entry checked here.
        if (step < 4) {
            EXPECT_LT(glm::length(p->target_1->transform().position() - p->targetPos[size_t(step)]), 1e-3f);
        }
        CalmTheWind();
        ASSERT_TRUE(ShootAtCentre());
        if (step == 6) {
            // The seventh hit counts to 7 until its effect has ended.
            EXPECT_EQ(p->stepCount, 7);
        }
        WaitForArrow();
    }
    EXPECT_EQ(p->stepCount, 0);
    // A new cycle shows the first step's 5, not the 0 seen while the instructions are open.
    EXPECT_EQ(p->distanceValue->text, "5");
    EXPECT_EQ(ShownTarget(), p->target_1);
    EXPECT_LT(glm::length(p->target_1->transform().position() - p->targetPos[0]), 1e-3f);
    EXPECT_FLOAT_EQ(p->force, 15.0f);
}

TEST_F(PracticeRange, AMissKeepsTheStepItsDistanceForceAndWind) {
    Open();
    Begin();
    // Into step 3, the first windy one.
    for (int step = 0; step < 3; ++step) {
        // Steps 0 to 2 have no wind, so the shots need no CalmTheWind().
        ASSERT_TRUE(ShootAtCentre());
        WaitForArrow();
    }
    ASSERT_EQ(p->stepCount, 3);
    // The wind of step 3 is drawn at random, so the values are noted before the miss and compared
    // exactly afterwards: a second draw for the same step would almost surely show up as a
    // different speed.
    const glm::vec2 curve = p->curveVal;
    const float speed = p->finalAirSpeed, force = p->force;
    const std::string board = p->txtwindInfo->text;
    // Either value is possible: a drawn speed of 50 hides the board. The test therefore asks that
    // it stays as it was, not that it is shown.
    const bool windShown = p->windBoard->activeSelf();
    GameObject* first = p->currentArrow;
    Miss();
    EXPECT_NE(p->currentArrow, first) << "a new arrow for the same step";
    EXPECT_EQ(p->stepCount, 3);
    EXPECT_EQ(p->distanceValue->text, "20");
    EXPECT_EQ(p->force, force);
    EXPECT_EQ(p->curveVal, curve);
    EXPECT_EQ(p->finalAirSpeed, speed);
    EXPECT_EQ(p->txtwindInfo->text, board);
    EXPECT_EQ(p->windBoard->activeSelf(), windShown);
    EXPECT_EQ(Find("losearroweffect"), nullptr) << "the miss effect is gone before the new arrow";
}

TEST_F(PracticeRange, TheCameraIsBackAtItsStartBeforeEachNewArrow) {
    Open();
    Begin();
    const glm::vec3 start = p->init_CameraPos;
    auto atStart = [&] {
        engine::Transform& cam = p->mainCam->transform();
        EXPECT_LT(glm::length(cam.position() - start), 1e-3f);
        // A rotation's w is the cosine of half its angle, and q and -q are the same rotation,
        // hence the absolute value. 0.99999 allows about half a degree.
        EXPECT_GT(std::abs(cam.rotation().w), 0.99999f) << "no rotation";
        EXPECT_LT(glm::length(p->bow->transform().position() - p->init_BowPos), 1e-3f);
    };
    atStart();
    ASSERT_TRUE(ShootAtCentre());  // after a hit
    WaitForArrow();
    atStart();
    Miss();  // after a miss
    atStart();
}

TEST_F(PracticeRange, AReleaseWithinTheDrawCancelsItAndKeepsTheArrow) {
    Open();
    Begin();
    GameObject* arrow = p->currentArrow;
    Press(Centre().x, Centre().y);
    ASSERT_EQ(p->P_state, PracticeState::getUpBow);
    EXPECT_TRUE(p->reticalPointer->activeSelf());
    // Twenty frames at 60 Hz stop short of the full draw, so the release meets the bow in
    // getUpBow.
    Step(20);  // a third of a second
    Release();
    EXPECT_EQ(p->P_state, PracticeState::generateArrow);
    EXPECT_FALSE(p->reticalPointer->activeSelf());
    // Long enough for a draw to complete, so one that was still running after the release would
    // reach adjustArrow here.
    Step(40);
    EXPECT_EQ(p->P_state, PracticeState::generateArrow) << "the stopped draw never completes";
    EXPECT_EQ(p->currentArrow, arrow);
}

// The string (tip, middle, tip) in world space, and how far its middle stands off the line
// between its tips.
struct StringNow {
    glm::vec3 top, middle, bottom;
    float bend() const {
        // Takes the part of bottom-to-middle that runs along the string's axis away and measures
        // the rest. With tips at (0, 1, 0) and (0, -1, 0) and the middle at (0, 0, -0.3), d is (0,
        // 1, -0.3), its part along the axis is (0, 1, 0), and the bend is 0.3. The tips must not
        // coincide.
        glm::vec3 axis = glm::normalize(top - bottom), d = middle - bottom;
        return glm::length(d - axis * glm::dot(d, axis));
    }
};

TEST_F(PracticeRange, TheStringFollowsTheDrawAndSnapsForwardAtTheShot) {
    Open();
    Begin();
    CalmTheWind();
    engine::Transform* s = p->bow->transform().Find("string");
    ASSERT_NE(s, nullptr);
    auto* line = s->gameObject().GetComponent<engine::LineRenderer>();
    // The points are read as top tip, middle and bottom tip, so the line must have exactly three.
    ASSERT_TRUE(line && line->positionCount() == 3);
    // Reads the points afresh on each call and turns them from the line's own space into world
    // space, so they can be compared with the arrow even while the bow moves.
    auto now = [&] {
        const engine::Transform& t = line->transform();
        return StringNow{t.TransformPoint(line->GetPosition(0)), t.TransformPoint(line->GetPosition(1)),
                         t.TransformPoint(line->GetPosition(2))};
    };
    // The nock end is taken as the point half the collider's length below the arrow's origin: a
    // size.y of 0.8 puts it at local y -0.4. This holds for a box centred on the arrow's origin.
    auto backEnd = [&] {
        auto* box = p->currentArrow->GetComponent<engine::BoxCollider>();
        return p->currentArrow->transform().TransformPoint(glm::vec3(0, -0.5f * box->size.y, 0));
    };
    EXPECT_LT(now().bend(), 1e-3f) << "a straight string at rest";
    EXPECT_LT(glm::distance(now().middle, backEnd()), 0.03f) << "the arrow lies nocked on the string";

    // A draw let go early puts the string back; a full draw pulls it well back on the arrow's end.
    Press(Centre().x, Centre().y);
    Step(10);
    EXPECT_GT(now().bend(), 0.05f) << "the string comes back as the draw begins";
    Release();
    EXPECT_LT(now().bend(), 1e-3f);
    Draw();
    StringNow drawn = now();
    // At full draw the string must sit on the arrow's end to a millimetre; at rest, 3 cm of play
    // was accepted.
    EXPECT_LT(glm::distance(drawn.middle, backEnd()), 1e-3f);
    EXPECT_GT(drawn.bend(), 0.2f);

    Release();
    ASSERT_EQ(p->P_state, PracticeState::shootArrow);
    EXPECT_LT(now().bend(), 1e-3f) << "the string snaps forward as the arrow leaves";
    // The arrow is flying away during these frames, so a string still tied to its end would bend
    // more with each of them.
    for (int i = 0; i < 20; ++i) {
        Step();
        ASSERT_LT(now().bend(), 1e-3f) << "frame " << i + 1 << " after the shot";
    }
}

TEST_F(PracticeRange, TheLimbsBendWithTheDrawAndSpringBackAtTheShot) {
    Open();
    Begin();
    CalmTheWind();
    ASSERT_NE(p->bowModel, nullptr);
    const qf::LimbTipGauge gauge(p->bowModel->transform());
    // The rest pose has to be measured before the draw, as both the bending and the spring back
    // are judged against it.
    const qf::LimbTips rest = gauge.Now();
    Draw();
    const qf::LimbTips drawn = gauge.Now();
    // Index 0 is the upper tip and 1 the lower. Both must go back by more than 4 cm, so a bow that
    // bends on one side alone fails.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_LT(drawn.tip[i].y, rest.tip[i].y - 0.04f) << (i ? "lower" : "upper") << " tip bends back";
    EXPECT_LT(drawn.span, rest.span - 0.01f) << "tip to tip shortens at full draw";
    Release();
    ASSERT_EQ(p->P_state, PracticeState::shootArrow);
    const qf::LimbTips after = gauge.Now();
    for (size_t i = 0; i < 2; ++i) EXPECT_LT(glm::distance(after.tip[i], rest.tip[i]), 1e-4f) << "straight back at the shot";
}

TEST_F(PracticeRange, AReleaseOffTheAimingPlaneDoesNothing) {
    Open();
    Begin();
    Draw();
    p->hitArea->SetActive(false);  // the ray now misses the plane, as off its edge
    Release();
    EXPECT_EQ(p->P_state, PracticeState::adjustArrow) << "still drawn";
    // The arrow stays a child of the bow until it is shot, so its parent shows that the failed
    // release did not let it go.
    EXPECT_EQ(p->currentArrow->transform().parent(), &p->bow->transform());
    p->hitArea->SetActive(true);
    // The earlier release has lifted the pointer, so a new press is needed before it can be
    // released on the plane. The bow is still drawn and does not draw again.
    Press(Centre().x, Centre().y);
    Release();
    EXPECT_EQ(p->P_state, PracticeState::shootArrow) << "a release on the plane shoots";
}

TEST_F(PracticeRange, HoldingStillWhileDrawnSinksTheAimUntilFiftyDegrees) {
    Open();
    Begin();
    Draw();
    const float perFrame = p->speedY_negative * p->autoSpeed;
    // Positive pitch looks down, so a positive step is what makes the aim sink. Zero or less would
    // leave the wait for 50 degrees without an end.
    ASSERT_GT(perFrame, 0.0f);
    float before = p->cam_Pitch_Rot;
    Step(1);
    EXPECT_NEAR(p->cam_Pitch_Rot - before, perFrame, 1e-5f);
    EXPECT_EQ(p->cam_X_Rot, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return p->cam_Pitch_Rot >= 50.0f; }, 10));
    float top = p->cam_Pitch_Rot;
    Step(10);
    EXPECT_EQ(p->cam_Pitch_Rot, top);
    // The last step may begin just under 50, so the resting angle can pass 50 by up to one step:
    // with a step of 0.2, 49.9 ends at 50.1. The extra 1e-4 covers float rounding.
    EXPECT_LT(top, 50.0f + perFrame + 1e-4f);
    Release();
}

TEST_F(PracticeRange, SixFramesOfDragTurnTheViewAndItKeepsTurning) {
    Open();
    Begin();
    Draw();
    Move(3, 0, 5);
    EXPECT_EQ(p->cam_X_Rot, 0.0f) << "five frames do not turn";
    // The sixth frame of the same drag is the first to turn the view, so the count must carry on
    // from the five frames before.
    Move(3, 0, 1);
    EXPECT_GT(p->cam_X_Rot, 0.0f);
    float turned = p->cam_X_Rot;
    // No movement is sent in these frames; any further yaw comes from the turn already under way.
    Step(5);
    EXPECT_GT(p->cam_X_Rot, turned) << "the turn goes on after the pointer stops";
    Release();
}

struct WindCase {
    const char* name;
    int side;
    float speed;
    glm::vec2 curve;
    const char* board;
};
void PrintTo(const WindCase& c, std::ostream* os) { *os << c.name; }

class PracticeWind : public PracticeRange, public ::testing::WithParamInterface<WindCase> {};

TEST_P(PracticeWind, SetsTheOffsetIndicatorAndBoard) {
    const WindCase& c = GetParam();
    Open();
    // Step 3 is the first with wind, so setAirSide() is tried under the conditions in which the
    // range uses it. No arrow is needed, so the instructions stay open.
    p->stepCount = 3;
    p->setAirSide(c.speed, c.side);
    EXPECT_NEAR(p->curveVal.x, c.curve.x, 1e-4f);
    EXPECT_NEAR(p->curveVal.y, c.curve.y, 1e-4f);
    EXPECT_TRUE(p->windBoard->activeSelf());
    EXPECT_TRUE(p->wind->activeSelf());
    EXPECT_EQ(p->txtwindInfo->text, c.board);
    // Turning one indicator on must also turn off the other six, or the board would show two
    // directions.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(p->wind_particles[size_t(i)]->activeSelf(), i == c.side) << i;
}

// In these rows the sideways offset is 0.8 times the speed's band, positive for winds from the
// left, negative from the right and zero from the top. 120 km/h is in band 4, so from the right
// top x is -3.2; 70 km/h is in band 2, so from the left bottom x is 1.6. The vertical offset
// depends on the direction as well.
INSTANTIATE_TEST_SUITE_P(Practice, PracticeWind, ::testing::Values(
    WindCase{"RightTop120", 4, 120, {-3.2f, 2.4f}, "120km/h"},
    WindCase{"Left51", 1, 51, {0.8f, 5.6f}, "51km/h"},
    WindCase{"Top69", 3, 69, {0.0f, 4.8f}, "69km/h"},
    WindCase{"LeftBottom70", 0, 70, {1.6f, 7.2f}, "70km/h"},
    WindCase{"Right189", 5, 189, {-5.6f, 5.6f}, "189km/h"},
    WindCase{"RightBottom199", 6, 199, {-6.4f, 12.0f}, "199km/h"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PracticeWindBands, SpeedsFrom190To199FromTheLeftGiveTheLastBand) {
    Practice::WindCurve x{}, y{};
    // WindTables() fills both tables for a direction and returns whether it knows that direction.
    // It needs no scene, so this is a plain TEST.
    ASSERT_TRUE(Practice::WindTables(int(airSide::left), x, y));
    for (int speed = 190; speed <= 199; ++speed) {
        int band = Practice::WindBand(float(speed));
        EXPECT_EQ(band, 8) << speed;
        EXPECT_NEAR(x[size_t(band)], 6.4f, 1e-4f) << speed;
        EXPECT_NEAR(y[size_t(band)], 5.6f, 1e-4f) << speed;
    }
    // The pairs sit on the edges of bands 20 km/h wide that start at 50: 69.9 is still band 1 and
    // 70 is band 2, 109 is band 3 and 110 is band 4.
    const std::pair<float, int> bands[] = {{50, 1}, {69.9f, 1}, {70, 2}, {109, 3}, {110, 4}, {150, 6}, {170, 7}, {189.9f, 7}};
    for (auto [speed, band] : bands) EXPECT_EQ(Practice::WindBand(speed), band) << speed;
    // Directions run from 0 to 6, so 7 is the first one that must be refused.
    EXPECT_FALSE(Practice::WindTables(7, x, y));
}

TEST_F(PracticeRange, AWindyStepAtFiftyShowsNoBoardAndKeepsTheLastSidewaysOffset) {
    Open();
    p->stepCount = 3;
    p->setAirSide(150, int(airSide::right));  // an earlier windy shot
    ASSERT_TRUE(p->windBoard->activeSelf());
    const float sideways = p->curveVal.x;
    // The old offset must be clearly different from zero, or finding it unchanged below would
    // prove nothing.
    ASSERT_LT(sideways, -1.0f);
    // The next step sets its own vertical offset, then draws 50.
    p->stepCount = 4;
    // The vertical offset is set before the call because a speed of 50 leaves curveVal alone: y
    // stays at this step's 2.6 and x at the value from the earlier wind.
    p->curveVal.y = Practice::kSteps[4].yCurve;
    p->setAirSide(50, int(airSide::left));
    EXPECT_FALSE(p->windBoard->activeSelf());
    EXPECT_FALSE(p->wind->activeSelf());
    EXPECT_FLOAT_EQ(p->curveVal.x, sideways);
    EXPECT_FLOAT_EQ(p->curveVal.y, 2.6f);
}

// The range shows its wind as the levels do: the board's needle points where the wind carries
// the arrow on screen, the near streamer leans downwind, and in calm air it hangs straight.
TEST_F(PracticeRange, TheBoardsNeedleAndTheStreamerShowWhereTheWindCarriesTheArrow) {
    struct Row {
        airSide side;
        int sx, sy;  // + right, + up
    };
    // A side names where the wind comes from, and the signs say where the arrow goes: wind from
    // the left bottom carries it right and up (1, 1), wind from the top straight down (0, -1).
    const Row rows[] = {{airSide::left_bottom, 1, 1}, {airSide::left, 1, 0},   {airSide::left_top, 1, -1},
                        {airSide::top, 0, -1},        {airSide::right_top, -1, -1}, {airSide::right, -1, 0},
                        {airSide::right_bottom, -1, 1}};
    Open();
    p->stepCount = 3;
    GameObject* flag = Find("RangeFlagNear");
    ASSERT_NE(flag, nullptr) << "the range has a streamer";
    engine::Transform* tied = flag->transform().Find("piece0");
    ASSERT_NE(tied, nullptr);
    engine::Transform* last = tied;
    // Each piece hangs from the one before it, so the walk goes from piece0 to its child piece1
    // and on until there is no next child. What is left in last is the streamer's free end.
    for (int k = 1; engine::Transform* next = last->Find("piece" + std::to_string(k)); ++k) last = next;
    ASSERT_NE(last, tied);
    // Values within the dead zone count as 0: with a dead zone of 0.1, 0.05 gives 0 and -0.2 gives
    // -1.
    auto sign = [](float v, float dead) { return v > dead ? 1 : v < -dead ? -1 : 0; };
    for (const Row& r : rows) {
        SCOPED_TRACE("direction " + std::to_string(int(r.side)));
        p->setAirSide(150, int(r.side));
        float lean = 0;
        for (int i = 0; i < 60; ++i) {
            Step();
            // The streamer may swing from frame to frame, so the test takes the mean sideways
            // distance over 60 frames, one second, and not a single pose.
            lean += (last->position().x - tied->position().x) / 60.0f;
        }
        // The corners are read right after this, so the canvases are brought up to date first.
        engine::Canvas::ForceUpdateCanvases();
        GameObject* needle = p->wind_particles[size_t(r.side)];
        ASSERT_TRUE(needle->activeSelf());
        glm::vec2 c[4];
        needle->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        // The needle's direction runs from the midpoint of corners 0 and 1 to the midpoint of
        // corners 2 and 3, so it follows the needle's rotation on screen.
        const glm::vec2 up = glm::normalize((c[2] + c[3]) * 0.5f - (c[0] + c[1]) * 0.5f);
        // The dead zone grows with the other component, so a needle within about 19 degrees of an
        // axis counts as lying along it. (0.1, 0.99) reads as straight up, as 0.1 is below 0.35 *
        // 0.99, while (0.7, 0.7) reads as right and up.
        EXPECT_EQ(sign(up.x, 0.35f * std::abs(up.y)), r.sx) << "needle " << up.x << ", " << up.y;
        EXPECT_EQ(sign(up.y, 0.35f * std::abs(up.x)), r.sy) << "needle " << up.x << ", " << up.y;
        // The streamer shows the sideways part alone, so for wind from the top its mean lean must
        // stay within 0.1 m.
        EXPECT_EQ(sign(lean, 0.1f), r.sx) << "the streamer's tip is " << lean << " m to the side";
    }
    p->setAirSide(50, 0);  // no wind
    Step();
    EXPECT_NEAR(last->position().x, tied->position().x, 1e-3f) << "in calm air it hangs straight";
}

TEST_F(PracticeRange, EveryWindyStepDrawsAWholeSpeedFrom50To199) {
    Open();
    p->stepCount = 3;
    for (int i = 0; i < 300; ++i) {
        // Without arguments the call draws its own speed and direction. 300 draws make it likely
        // that values near both ends of the range come up.
        p->setAirSide();
        ASSERT_GE(p->finalAirSpeed, 50.0f);
        ASSERT_LE(p->finalAirSpeed, 199.0f);
        ASSERT_EQ(p->finalAirSpeed, std::floor(p->finalAirSpeed));
        // At 50 there is no wind and the board is hidden, so its text is left out of the check.
        if (p->finalAirSpeed > 50) { ASSERT_EQ(p->txtwindInfo->text, std::to_string(int(p->finalAirSpeed)) + "km/h"); }
    }
}

TEST_F(PracticeRange, TheBackKeyDuringTheInstructionsLeavesForHome) {
    Open();
    Back();
    Step(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Home");
}

TEST_F(PracticeRange, WithThePauseDialogShownTheBackKeyOnlyClosesIt) {
    Open();
    Begin();
    ASSERT_TRUE(Tap("OnPause"));
    Step(20);
    ASSERT_TRUE(p->pauseDialog->activeSelf());
    // The pause takes the aiming plane away, which is what keeps presses from reaching the bow;
    // closing the dialog has to bring it back.
    EXPECT_FALSE(p->hitArea->activeSelf());
    Back();
    Step(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Practice");
    EXPECT_FALSE(p->pauseDialog->activeSelf());
    EXPECT_TRUE(p->hitArea->activeSelf());
}

TEST_F(PracticeRange, PauseResumeGivesTheAimingPlaneBack) {
    Open();
    Begin();
    ASSERT_TRUE(Tap("OnPause"));
    Step(20);
    Press(Centre().x, Centre().y);
    Release();
    EXPECT_EQ(p->P_state, PracticeState::generateArrow) << "no press reaches the bow while paused";
    ASSERT_TRUE(Tap("close"));
    // The dialog takes a moment to close after the tap, so its state is read 0.4 s later.
    StepSeconds(0.4f);
    EXPECT_FALSE(p->pauseDialog->activeSelf());
    EXPECT_TRUE(p->hitArea->activeSelf());
    // A full draw after the pause shows that presses really meet the plane again, beyond its being
    // active.
    Draw();
    Release();
}

TEST_F(PracticeRange, ReplayStartsAgainAtStepZeroWithTheInstructions) {
    Open();
    Begin();
    ASSERT_TRUE(ShootAtCentre());
    WaitForArrow();
    // The count must have left 0 first, or the 0 after the replay would not show that the range
    // started again.
    ASSERT_EQ(p->stepCount, 1);
    ASSERT_TRUE(Tap("OnPause"));
    Step(20);
    ASSERT_TRUE(Tap("RePlay"));
    Step(3);
    // The reload replaced the Practice object, so the old pointer must not be used past this
    // point.
    p = Practice::instance;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Practice");
    EXPECT_EQ(p->stepCount, 0);
    EXPECT_TRUE(p->dialog->activeSelf());
    EXPECT_EQ(p->distanceValue->text, "0");
    EXPECT_EQ(p->P_state, PracticeState::generaingArrow);
}

TEST_F(PracticeRange, HomeFromThePauseDialogLoadsHomeAtOnce) {
    Open();
    Begin();
    ASSERT_TRUE(Tap("OnPause"));
    Step(20);
    ASSERT_TRUE(Tap("home"));
    Step(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Home");
}

TEST_F(PracticeRange, HomesPracticeButtonReachesTheRangeThroughTheLoadingDialog) {
    ASSERT_TRUE(LoadScene("Home"));
    Step(2);
    ASSERT_TRUE(Tap("Practice"));
    // The scene is reached through the loading dialog and not at once, so the test waits for the
    // range's own instance. Open() was not called, and p stays null throughout this test.
    ASSERT_TRUE(RunUntil([] { return Practice::instance != nullptr; }, 10));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Practice");
    EXPECT_FALSE(HasLog("is not in this build"));
}

// ------------------------------------------------------------------ the first target's push

// Every collision pushes target_1 (its drag fades the push); by the next arrow it is at rest, in
// the place of the new step and still facing the bow, and a shot at its centre hits again.
TEST_F(PracticeRange, AfterItsPushTheFirstTargetRestsWhereTheNextStepPutsIt) {
    Open();
    Begin();
    auto* body = p->target_1->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    const glm::quat facing = p->target_1->transform().rotation();
    // One clear push, over 5 cm, in any of the three steps is enough. Without it the checks for
    // rest and place would also pass for a target that never moved.
    bool moved = false;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        CalmTheWind();
        const glm::vec3 before = p->target_1->transform().position();
        ASSERT_TRUE(ShootAtCentre());
        // Half a second lets the push carry the target away before its position is read; by the
        // next arrow it has been put in its new place.
        StepSeconds(0.5f);
        moved = moved || glm::length(p->target_1->transform().position() - before) > 0.05f;
        WaitForArrow();
        EXPECT_LT(glm::length(body->velocity()), 0.01f);
        EXPECT_LT(glm::length(body->angularVelocity()), 0.01f);
        // The hit has moved the range on a step, so after step 0 the target belongs at place 1,
        // and after the last pass at place 3.
        EXPECT_LT(glm::length(p->target_1->transform().position() - p->targetPos[size_t(step + 1)]), 1e-3f);
        EXPECT_GT(std::abs(glm::dot(p->target_1->transform().rotation(), facing)), 0.99999f);
    }
    EXPECT_TRUE(moved) << "the hits pushed the target";
    // The range is now at step 3, which has wind, so it is calmed before the final shot.
    CalmTheWind();
    EXPECT_TRUE(ShootAtCentre());
}

// Shots around the rim of the first target, some in, some just past its edge: only the hits push
// it. A miss that pushed it would leave it where the push ends (no new step puts it back), away
// from where the aim marker leads, for the next arrows of the step.
TEST_F(PracticeRange, AShotPastTheFirstTargetsRimDoesNotPushIt) {
    Open();
    Begin();
    auto* body = p->target_1->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    const glm::vec3 place = p->targetPos[0];
    int hits = 0, misses = 0;
    for (int k = 0; k < 16; ++k) {
        // Sixteen directions, 22.5 degrees apart, at three radii around the rim make 48 shots.
        for (float r : {0.85f, 0.9f, 0.95f}) {
            SCOPED_TRACE("angle " + std::to_string(k * 360 / 16) + ", radius " + std::to_string(r));
            // Every shot at step 0 with the target at rest in its place.
            p->stepCount = 0;
            // A hit has moved the step on, so the count goes back to 0 and setDistanceData()
            // applies that step's data again. The position and velocity are set after it, so that
            // they have the last word, and CalmTheWind() reads the count set here.
            p->setDistanceData();
            p->target_1->transform().SetPosition(place);
            body->SetVelocity(glm::vec3(0));
            CalmTheWind();
            const float a = float(k) * 6.2831853f / 16.0f;
            const size_t hitsBefore = CountLog("Practice arrow hit");
            Draw();
            AimAt(place + glm::vec3(std::cos(a) * r, std::sin(a) * r, 0));
            Release();
            ASSERT_TRUE(RunUntil([this] { return p->isCollide; }, 6));
            // A few frames after the contact give a wrongly applied push time to show in the
            // body's velocity.
            Step(3);
            if (CountLog("Practice arrow hit") > hitsBefore) {
                ++hits;
            } else {
                ++misses;
                EXPECT_LT(glm::length(body->velocity()), 1e-3f) << "a miss pushed the target";
            }
            // Waiting for the new arrow alone is not enough: while isCollide still holds from this
            // shot, the next shot's wait for a contact would end at once with the old result.
            ASSERT_TRUE(RunUntil([this] { return p->P_state == PracticeState::generateArrow && !p->isCollide; }, 8));
        }
    }
    // Both kinds must occur. All hits or all misses would mean that the three radii no longer lie
    // on both sides of the rim, and the test would show nothing.
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
}

// ------------------------------------------------------------------ the sounds of the range

class PracticeSounds : public PracticeRange {
protected:
    // Works only while the null backend is in use, as the pointer is followed without a check.
    const engine::NullAudioBackend& backend() const { return *engine::AudioSystem::Current()->nullBackend(); }
    // The number of records so far is also the index of the next one. A mark of 5 with 7 records
    // later gives RecordsSince() the records 5 and 6.
    size_t Mark() const { return backend().records().size(); }
    std::vector<engine::AudioPlayRecord> RecordsSince(size_t from) const {
        const auto& all = backend().records();
        return {all.begin() + long(from), all.end()};
    }
    std::vector<std::string> ClipsSince(size_t from) const {
        std::vector<std::string> out;
        for (const auto& r : RecordsSince(from)) out.push_back(r.clip);
        return out;
    }
    void OpenPause() {
        ASSERT_TRUE(Tap("OnPause"));
        Step(20);
        ASSERT_TRUE(p->pauseDialog->activeSelf());
    }
    void AimAtTheTarget() {
        CalmTheWind();
        Draw();
        AimAt(ShownTarget()->transform().position());
    }
    // Aims as Miss() does but leaves the release to the caller, who can then take a mark between
    // the shot's sound and the miss's.
    void AimUp() {
        Draw();
        p->cam_Pitch_Rot = -45;
        p->mainCam->transform().SetEulerAngles(glm::vec3(-45, 0, 0));
    }
};

// What the player does; each case starts from the state its action needs.
enum class Act { Start, Pause, Resume, Home, Replay, Draw, Shoot, Hit, Miss };

struct SoundCase {
    const char* name;
    Act act;
    std::vector<std::string> heard;  // clips started by the action, in order
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class PracticeSound : public PracticeSounds, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(PracticeSound, PlaysItsClipsOnTheEffectsSourceAsItActs) {
    const SoundCase& c = GetParam();
    Open();
    // The start's own tap is what this case listens for, so it waits for the dialog here and
    // leaves the tap for after the mark; Begin() would have made it already.
    if (c.act == Act::Start) {
        ASSERT_TRUE(RunUntil([this] { return p->dialog->transform().GetChild(0)->localScale().x > 1.1f; }, 1));
    } else {
        Begin();
    }
    // The pause button makes a sound of its own, so for these three cases the dialog is opened
    // before the mark.
    if (c.act == Act::Resume || c.act == Act::Home || c.act == Act::Replay) OpenPause();
    if (c.act == Act::Shoot) Draw();
    if (c.act == Act::Hit) AimAtTheTarget();
    if (c.act == Act::Miss) AimUp();
    if (c.act == Act::Hit || c.act == Act::Miss) {
        Release();
        Step(10);  // the shot's own sound is over before the mark
        ASSERT_EQ(p->P_state, PracticeState::shootArrow);
        // With the arrow still in flight, the sound of the contact is yet to come and falls after
        // the mark.
        ASSERT_FALSE(p->isCollide);
    }
    const size_t mark = Mark();
    switch (c.act) {
        case Act::Start:
            ASSERT_TRUE(Tap("nextStep"));
            EXPECT_FALSE(p->dialog->activeSelf());
            WaitForArrow();  // placing the arrow is silent
            break;
        case Act::Pause:
            ASSERT_TRUE(Tap("OnPause"));
            EXPECT_TRUE(p->pauseDialog->activeSelf());
            break;
        case Act::Resume:
            ASSERT_TRUE(Tap("close"));
            StepSeconds(0.4f);
            EXPECT_FALSE(p->pauseDialog->activeSelf());
            break;
        case Act::Home:
            ASSERT_TRUE(Tap("home"));
            Step(2);
            EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Home");
            break;
        case Act::Replay:
            ASSERT_TRUE(Tap("RePlay"));
            Step(2);
            // The scene has been loaded again, so the new instance is read here and p is not used.
            ASSERT_NE(Practice::instance, nullptr);
            EXPECT_TRUE(Practice::instance->dialog->activeSelf());
            break;
        case Act::Draw:
            Press(Centre().x, Centre().y);
            EXPECT_EQ(p->P_state, PracticeState::getUpBow);
            Step(40);
            EXPECT_EQ(p->P_state, PracticeState::adjustArrow);
            break;
        case Act::Shoot:
            Release();
            EXPECT_EQ(p->P_state, PracticeState::shootArrow);
            break;
        case Act::Hit:
        case Act::Miss:
            ASSERT_TRUE(RunUntil([this] { return p->isCollide; }, 8));
            // Each log line is checked both ways, so a hit that also logs a miss fails, and so
            // does the reverse.
            EXPECT_EQ(HasLog("Practice arrow hit"), c.act == Act::Hit);
            EXPECT_EQ(HasLog("Practice arrow missed"), c.act == Act::Miss);
            break;
    }
    // The lists must be equal, so an extra clip fails as much as a missing one, music included.
    EXPECT_EQ(ClipsSince(mark), c.heard);
    for (const auto& r : RecordsSince(mark)) {
        EXPECT_EQ(r.source, "effects") << r.clip;
        EXPECT_FLOAT_EQ(r.volume, 1.0f) << r.clip;
        EXPECT_FALSE(r.loop) << r.clip;
    }
}

INSTANTIATE_TEST_SUITE_P(Practice, PracticeSound, ::testing::Values(
    SoundCase{"StartTapsAndPlacesTheArrowSilently", Act::Start, {"buttonTap"}},
    SoundCase{"PauseButtonTaps", Act::Pause, {"buttonTap"}},
    SoundCase{"ResumeTaps", Act::Resume, {"buttonTap"}},
    SoundCase{"HomeTapsBeforeLeaving", Act::Home, {"buttonTap"}},
    SoundCase{"ReplayTapsBeforeReloading", Act::Replay, {"buttonTap"}},
    SoundCase{"PressOnTheRangeDraws", Act::Draw, {"getUpArrow"}},
    SoundCase{"ReleaseShoots", Act::Shoot, {"shootArrow"}},
    SoundCase{"HitOnATarget", Act::Hit, {"rightShoot"}},
    SoundCase{"MissOnABorder", Act::Miss, {"wrongShoot"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PracticeSounds, AnEffectStillSoundingAtTheContactIsCutBeforeTheHitSound) {
    Open();
    Begin();
    AimAtTheTarget();
    Release();
    const size_t mark = Mark();
    // The release's sound is the last record before the mark, hence mark - 1. It also shows that
    // the shot has been heard before the longer effect starts.
    ASSERT_EQ(ClipsSince(mark - 1), std::vector<std::string>{"shootArrow"});
    SoundManager::_instance->OnLevelWin();  // 1.8 s: longer than the flight
    ASSERT_TRUE(RunUntil([this] { return p->isCollide; }, 4));
    auto since = RecordsSince(mark);
    ASSERT_EQ(ClipsSince(mark), (std::vector<std::string>{"levelWin", "rightShoot"}));
    EXPECT_TRUE(since[0].stoppedEarly);
    // The old effect must end no later than the hit sound begins, so the two never overlap.
    EXPECT_LE(since[0].stop, since[1].start);
    EXPECT_FALSE(since[1].stoppedEarly);
    // A stop of -1 means the clip has not been stopped yet.
    EXPECT_EQ(since[1].stop, -1) << "the hit sound itself goes on";
}

TEST_F(PracticeSounds, WithSoundSwitchedOffTheRangeMakesNoEffectSound) {
    // The setting has to be stored before the scene loads; the check on soundOn below shows that
    // the range picked it up.
    engine::PlayerPrefs::SetInt(PrefKeys::sound, 0);
    Open();
    ASSERT_FALSE(SoundManager::_instance->soundOn);
    const size_t mark = Mark();
    Begin();
    ASSERT_TRUE(ShootAtCentre());
    WaitForArrow();
    Miss();
    OpenPause();
    ASSERT_TRUE(Tap("close"));
    StepSeconds(0.4f);
    // Music may still be recorded, so the check is for the effects source and not for an empty
    // list.
    for (const auto& r : RecordsSince(mark)) EXPECT_NE(r.source, "effects") << r.clip;
}

TEST_F(PracticeSounds, WithoutThePlayersTheRangeRunsSilently) {
    Open();
    engine::Destroy(&SoundManager::_instance->gameObject());
    engine::Destroy(&MusicManager::_instance->gameObject());
    // Destroyed objects go with the next frame, so one is run before the instance is expected to
    // be null.
    Step();
    ASSERT_EQ(SoundManager::_instance, nullptr);
    const size_t mark = Mark();
    Begin();
    ASSERT_TRUE(ShootAtCentre());
    WaitForArrow();
    Miss();
    OpenPause();
    ASSERT_TRUE(Tap("close"));
    StepSeconds(0.4f);
    // With both players gone, no clip at all may be recorded, unlike in the test with the sound
    // switched off.
    EXPECT_TRUE(ClipsSince(mark).empty());
    ASSERT_TRUE(Tap("OnPause"));
    Step(20);
    // Leaving also plays a tap when the players exist, so this path too must cope with a null
    // SoundManager instance.
    ASSERT_TRUE(Tap("home"));
    Step(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Home");
}

}  // namespace
