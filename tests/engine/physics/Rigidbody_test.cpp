// Velocity changes, gravity and the fixed-step clock.
#include <limits>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "support/CaseName.h"

namespace qf_test {
namespace {

using engine::ForceMode;

// One row of the force table. The two expected velocities tell modes that act inside the call from
// those that wait for the next step.
struct ForceCase {
    const char* rule;
    ForceMode mode;
    float mass;
    glm::vec3 input;
    glm::vec3 atOnce;        // velocity right after the call
    glm::vec3 afterOneStep;  // velocity after one step without gravity
};
// gtest finds this overload by argument type and prints the rule for a failing row instead of the
// raw bytes of the struct.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.rule; }

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    engine::GameObject* g = Object("body");
    Box(g, glm::vec3(0.1f));
    engine::Rigidbody* rb = Body(g, c.mass, false);
    // No frame has run yet, so the first check sees only what the call itself did: Force and
    // Acceleration must still read zero here.
    rb->AddForce(c.input, c.mode);
    EXPECT_NEAR(glm::distance(rb->velocity(), c.atOnce), 0.0f, 1e-4f) << c.rule;
    Frames(1);
    EXPECT_NEAR(glm::distance(rb->velocity(), c.afterOneStep), 0.0f, 1e-3f) << c.rule;
    // The body moved by one step of its new velocity.
    EXPECT_NEAR(g->transform().position().z, c.afterOneStep.z * kDt, 1e-3f) << c.rule;
}

// Impulse divides by mass, 1.5 / 0.05 = 30 m/s. Force also divides by mass but is spread over the
// step: 120 / 2 / 60 = 1 m/s. Acceleration leaves the mass out: 60 / 60 = 1 m/s. The rule text
// also becomes the test's name, and gtest wants those names unique within the suite, so a new row
// needs its own wording.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceModes,
    ::testing::Values(
        ForceCase{"impulse 30 N s on 1 kg is 30 m/s at once", ForceMode::Impulse, 1.0f, {0, 0, 30}, {0, 0, 30}, {0, 0, 30}},
        ForceCase{"impulse divides by the mass (the 50 g arrow)", ForceMode::Impulse, 0.05f, {0, 0, 1.5f}, {0, 0, 30}, {0, 0, 30}},
        ForceCase{"velocity change ignores the mass", ForceMode::VelocityChange, 2.0f, {0, 0, 30}, {0, 0, 30}, {0, 0, 30}},
        ForceCase{"a force acts over the next step only", ForceMode::Force, 2.0f, {0, 0, 120}, {0, 0, 0}, {0, 0, 1}},
        ForceCase{"an acceleration acts over the next step", ForceMode::Acceleration, 3.0f, {0, 0, 60}, {0, 0, 0}, {0, 0, 1}}),
    [](const auto& info) { return qf::CaseName(info.param.rule); });

TEST_F(PhysicsTest, WithoutGravityABodyFliesAStraightLine) {
    engine::GameObject* g = Object("body", {1, 2, 3});
    Box(g, glm::vec3(0.1f));
    engine::Rigidbody* rb = Body(g, 1.0f, false);
    rb->SetVelocity({3, 0, 10});
    // Sixty steps of 1/60 s make one second, so the body moves by exactly its velocity: from (1,
    // 2, 3) to (4, 2, 13).
    Frames(60);
    glm::vec3 p = g->transform().position();
    EXPECT_NEAR(p.x, 1 + 3.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3 + 10.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(rb->velocity(), glm::vec3(3, 0, 10)), 0.0f, 1e-4f);
    engine::RaycastHit hit;  // and rays find it there
    // The ray starts at z = 0 on the body's new line of flight. The box is 0.1 deep, so its near
    // face lies 0.05 before the centre at z = 13.
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{4, 2, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 13.0f - 0.05f, 2e-3f);
}

// Drag d fades a body's speed as exp(-d t): after one second at drag 3 about 5 % is left, and the
// distance it still covers is about v / d. The spin fades the same way with angularDrag.
TEST_F(PhysicsTest, DragFadesAPushWithinAboutOneOverDragSeconds) {
    engine::GameObject* g = Object("pushed", {0, 0, 0});
    Box(g, glm::vec3(0.1f));
    engine::Rigidbody* rb = Body(g, 4.0f, false);
    rb->drag = 3.0f;
    rb->angularDrag = 3.0f;
    Frames(1);
    rb->SetVelocity({3, 0, 0});
    rb->SetAngularVelocity({0, 0, 2});
    Frames(60);
    // 3 * exp(-3) is about 0.15 m/s; the tolerance leaves room for fading in steps rather than
    // continuously.
    EXPECT_NEAR(rb->velocity().x, 3.0f * std::exp(-3.0f), 0.03f);
    EXPECT_NEAR(rb->angularVelocity().z, 2.0f * std::exp(-3.0f), 0.03f);
    // Four more seconds bring the total to five, where exp(-15) leaves practically nothing, so the
    // position has settled at v / d = 3 / 3 = 1 m.
    Frames(240);
    EXPECT_LT(glm::length(rb->velocity()), 1e-3f);
    EXPECT_NEAR(g->transform().position().x, 3.0f / 3.0f, 0.05f) << "a push of 3 m/s at drag 3 carries about 1 m";
}

TEST_F(PhysicsTest, GravityPullsDownAndCanBeSwitchedOnLater) {
    engine::GameObject* g = Object("body", {0, 10, 0});
    Box(g, glm::vec3(0.1f));
    engine::Rigidbody* rb = Body(g, 1.0f, false);
    // Ten frames without gravity must leave the height untouched, which also shows that the later
    // switch works on a body already in the world.
    Frames(10);
    EXPECT_FLOAT_EQ(g->transform().position().y, 10.0f);
    rb->useGravity = true;  // the bow switches it on at the shot
    Frames(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f / 60.0f, 1e-4f);
    // With the frame above this makes 60 steps, one second of falling: the speed reaches 9.81 m/s
    // and the drop is about 4.9 m, so the 4.5 m bound leaves some margin.
    Frames(59);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    EXPECT_LT(g->transform().position().y, 10.0f - 4.5f);
}

// One row of the clock table: unscaled frame times in seconds, the time scale they run under, and
// the total of fixed steps expected after the last frame.
struct StepCase {
    const char* rule;
    std::vector<float> frames;
    float timeScale;
    uint64_t steps;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.rule; }

class FixedSteps : public PhysicsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, FollowTheScaledClock) {
    const StepCase& c = GetParam();
    engine_->time().timeScale = c.timeScale;
    // Calls the engine directly because the fixture's Frames() passes the same 1/60 s each time,
    // while these rows need other lengths.
    for (float f : c.frames) engine_->Frame(f);
    EXPECT_EQ(physics_->stepCount(), c.steps) << c.rule;
}

// Steps come from accumulated scaled time: two frames of 1/120 s fill one step of 1/60 s, and four
// 1/60 s frames at half speed fill two. A frame of 0.1 s holds six steps' worth, but only five may
// run.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedSteps,
    ::testing::Values(StepCase{"one step per 60 Hz frame", std::vector<float>(10, 1.0f / 60), 1.0f, 10},
                      StepCase{"a 30 Hz frame runs two steps", {1.0f / 30}, 1.0f, 2},
                      StepCase{"two 120 Hz frames make one step", {1.0f / 120, 1.0f / 120}, 1.0f, 1},
                      StepCase{"a long frame is capped at five steps", {0.1f}, 1.0f, 5},
                      StepCase{"a paused clock steps nothing", {1.0f / 60, 1.0f / 60}, 0.0f, 0},
                      StepCase{"half speed steps every other frame", std::vector<float>(4, 1.0f / 60), 0.5f, 2}),
    [](const auto& info) { return qf::CaseName(info.param.rule); });

TEST_F(PhysicsTest, StepRunsAfterStartAndBeforeUpdate) {
    // A body created in a frame's Update moves for the first time in the next frame's physics,
    // and its Update sees the pose the step wrote.
    struct Probe : engine::Component {
        // Has no default, so it must be set before the first frame calls Update().
        std::vector<float>* seen;
        void Update() override { seen->push_back(transform().position().z); }
    };
    std::vector<float> seen;
    engine::GameObject* g = Object("body");
    Box(g, glm::vec3(0.1f));
    Body(g, 1.0f, false)->SetVelocity({0, 0, 6});
    g->AddComponent<Probe>()->seen = &seen;
    Frames(2);
    ASSERT_EQ(seen.size(), 2u);
    // At 6 m/s a step covers 0.1 m. Had Update run before the step, the two values would be 0 and
    // 0.1 instead.
    EXPECT_NEAR(seen[0], 0.1f, 1e-4f);
    EXPECT_NEAR(seen[1], 0.2f, 1e-4f);
}

}  // namespace
}  // namespace qf_test

namespace qf_test {
namespace {

TEST_F(PhysicsTest, NonFiniteInputIsLoggedAndIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine::GameObject* g = Object("body");
    Box(g, glm::vec3(0.1f));
    engine::Rigidbody* rb = Body(g, 1.0f, false);
    rb->SetVelocity({0, 0, 3});
    // Taken after the valid setup and before the bad input; both log checks below pass it on as
    // their starting point.
    size_t lines = engine::Log::LineCount();
    rb->SetVelocity({nan, 0, 0});
    rb->AddForce({0, std::numeric_limits<float>::infinity(), 0}, engine::ForceMode::Impulse);
    EXPECT_TRUE(engine::Log::Contains("not a finite vector", lines));
    // Compared exactly: a rejected vector must leave the whole velocity as it was, not merely
    // replace the bad component.
    EXPECT_EQ(rb->velocity(), glm::vec3(0, 0, 3));
    Frames(1);
    // One step at 3 m/s gives 3 / 60 = 0.05 m, so the earlier velocity still drives the body.
    EXPECT_NEAR(g->transform().position().z, 0.05f, 1e-4f);
    // A transform moved to nowhere leaves the body where it was, and the world keeps working.
    g->transform().SetPosition({nan, 0, 0});
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("non-finite pose", lines));
    engine::RaycastHit hit;
    engine::GameObject* wall = Object("wall", {0, 0, 10});
    Box(wall, glm::vec3(4, 4, 0.1f));
    // Starts at z = 5, past the body near the origin, so the wall at z = 10 is what lies ahead.
    // Finding it shows that a collider added after the bad pose still gets into the world.
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{0, 0, 5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject, wall);
}

}  // namespace
}  // namespace qf_test
