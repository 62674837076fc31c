// Particle simulation, headless: the render system advances it in the animate phase.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Install.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

// Steps particle systems through whole engine frames without a window and checks how many
// particles live, where they are and how they look. Each test builds a system, changes its
// settings before the first frame, then alternates stretches of simulated time with checks on the
// count and the play state. Because steps are a fixed 1/60 s and the seed is fixed, the expected
// counts follow from rate, lifetime and elapsed time. Emit, Simulate and Clear act at once, so
// their results are checked without running a frame.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig c;
        c.headless = true;
        InstallRender(e, c);
    }
    // The system is already playing when this returns, but no frame has run, so a test can still
    // change the settings before anything is emitted.
    ParticleSystem* Make(const char* name = "Sparks", Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        auto* p = go->AddComponent<ParticleSystem>();
        p->randomSeed = 11;
        p->startLifetime = 100;  // long enough that nothing dies unless a test wants it
        p->emissionRate = 10;
        return p;
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product just under an integer does
        // not lose one: 0.3 s gives 18 frames.
        int n = int(seconds * 60 + 0.5f);
        for (int i = 0; i < n; ++i) e.Frame(1.0f / 60);
    }
    Engine e;
};

}  // namespace

TEST_F(Particles, EmitsAtTheRateOverTime) {
    ParticleSystem* p = Make();
    EXPECT_TRUE(p->isPlaying()) << "play on awake";
    Run(1.0f);
    EXPECT_EQ(p->particleCount(), 10);
    // Time adds up across calls: 3.5 s at 10 per second makes 35.
    Run(2.5f);
    EXPECT_EQ(p->particleCount(), 35);
}

TEST_F(Particles, LifetimeBoundsTheLiveCount) {
    ParticleSystem* p = Make();
    p->startLifetime = 0.5f;
    p->emissionRate = 20;
    Run(3.0f);
    // Steady state: rate x lifetime alive (the one born this frame may still be counted).
    EXPECT_GE(p->particleCount(), 9);
    // 20 per second times 0.5 s is 10 alive, with one either way for births and deaths falling on
    // a frame edge.
    EXPECT_LE(p->particleCount(), 11);
    for (const Particle& q : p->particles()) EXPECT_LT(q.age, 0.5f);
}

TEST_F(Particles, BurstsFireOncePerCycleAndNonLoopingSystemsEnd) {
    ParticleSystem* p = Make();
    p->emissionRate = 0;
    p->burstTimes = {0.0f, 0.5f};
    // Paired with burstTimes by index: 5 particles at 0 s and 3 at 0.5 s.
    p->burstCounts = {5, 3};
    p->duration = 1.0f;
    p->loop = false;
    p->startLifetime = 1.5f;
    Run(0.25f);
    EXPECT_EQ(p->particleCount(), 5);
    Run(0.5f);
    EXPECT_EQ(p->particleCount(), 8);
    // Now at 1.25 s, past the 1 s duration, while the first burst still has 0.25 s to live.
    Run(0.5f);
    EXPECT_FALSE(p->isEmitting()) << "a one-shot stops emitting after its duration";
    EXPECT_EQ(p->particleCount(), 8);
    // At 2.75 s even the second burst, due to expire at 2.0 s, is gone, and only then does the
    // system count as stopped.
    Run(1.5f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());
}

TEST_F(Particles, LoopingBurstsRepeatEachCycle) {
    ParticleSystem* p = Make();
    p->emissionRate = 0;
    p->burstTimes = {0.0f};
    p->burstCounts = {4};
    p->duration = 1.0f;
    // Ends mid-cycle, so rounding in the summed frame times cannot add or drop a burst.
    Run(3.5f);
    EXPECT_EQ(p->particleCount(), 16);  // cycles starting at 0, 1, 2 and 3
}

TEST_F(Particles, RestartFromZeroClearsAndRewindsTheWholeTree) {
    ParticleSystem* parent = Make("Effect");
    ParticleSystem* child = Make("Trail", &parent->transform());
    Run(1.0f);
    ASSERT_EQ(parent->particleCount(), 10);
    ASSERT_EQ(child->particleCount(), 10);
    // The second argument carries the call down to child systems and the third restarts from zero;
    // a time of 0 therefore just clears and rewinds.
    parent->Simulate(0, true, true);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FLOAT_EQ(child->time(), 0.0f);
    EXPECT_TRUE(child->isPaused());
    Run(0.5f);
    EXPECT_EQ(parent->particleCount(), 0) << "paused after Simulate until Play";
    // Play reaches the child too, which is why both counts grow below.
    parent->Play();
    Run(0.5f);
    EXPECT_EQ(parent->particleCount(), 5);
    EXPECT_EQ(child->particleCount(), 5);
    // Simulate jumps ahead from zero in one call.
    parent->Simulate(2.0f, false, true);
    // The restart discards the 5 particles already there, so this is 2 s times 10 and not 25.
    EXPECT_EQ(parent->particleCount(), 20);
    // Passing false for the children leaves this system's particles as they were.
    EXPECT_EQ(child->particleCount(), 5);
}

TEST_F(Particles, StopLetsParticlesDieAndClearRemovesThem) {
    ParticleSystem* p = Make();
    p->startLifetime = 1.0f;
    Run(0.5f);
    p->Stop();
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying()) << "alive particles keep the system playing";
    int left = p->particleCount();
    // The oldest particle is about 0.8 s old after this, still under its 1 s lifetime, so the
    // count must hold.
    Run(0.3f);
    EXPECT_EQ(p->particleCount(), left);
    Run(1.0f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());
    p->Play();
    Run(0.5f);
    EXPECT_EQ(p->particleCount(), 5);
    // Unlike Stop, this removes the particles but leaves the system playing.
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(Particles, PausedClockAndInactiveObjectsFreezeOrClear) {
    ParticleSystem* p = Make();
    Run(0.5f);
    Time::SetTimeScale(0);  // focus loss
    // Frames still run here, but with a time scale of 0 they add no game time and so emit nothing.
    Run(1.0f);
    EXPECT_EQ(p->particleCount(), 5);
    // The scale is static rather than part of the engine object, so it is put back before the
    // checks that need time to move.
    Time::SetTimeScale(1);
    p->gameObject().SetActive(false);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());
    p->gameObject().SetActive(true);
    EXPECT_TRUE(p->isPlaying()) << "play on awake again";
    auto* quiet = Make("Quiet");
    // Make has already started this system, so the object is switched off and on to make it
    // consult the flag again.
    quiet->playOnAwake = false;
    quiet->gameObject().SetActive(false);
    quiet->gameObject().SetActive(true);
    Run(0.5f);
    EXPECT_EQ(quiet->particleCount(), 0);
}

TEST_F(Particles, MotionFollowsSpeedShapeAndGravity) {
    ParticleSystem* p = Make();
    p->gameObject().transform().SetPosition({1, 2, 3});
    p->emissionRate = 0;
    p->startSpeed = 4;
    p->shapeAngle = 0;
    p->shapeRadius = 0;
    p->gravityModifier = 1;
    // Emits directly, whatever the rate, so exactly one particle exists to follow.
    p->Emit(1);
    ASSERT_EQ(p->particleCount(), 1);
    Run(0.5f);
    const Particle& q = p->particles()[0];
    // Straight along +Z at 4 m/s while falling freely.
    EXPECT_NEAR(q.position.z, 3 + 4 * 0.5f, 1e-3f);
    EXPECT_NEAR(q.position.x, 1, 1e-4f);
    EXPECT_NEAR(q.velocity.y, -9.81f * 0.5f, 1e-3f);
    // Free fall over 0.5 s is about 1.23 m; asking for only 90% of it leaves room for the error of
    // stepping frame by frame.
    EXPECT_LT(q.position.y, 2 - 0.5f * 9.81f * 0.25f * 0.9f);

    ParticleSystem* ball = Make("Ball");
    ball->emissionRate = 0;
    ball->shape = ParticleShape::Sphere;
    ball->shapeRadius = 0.5f;
    ball->startSpeed = 2;
    ball->Emit(200);
    for (const Particle& s : ball->particles()) {
        // No frame has run since Emit and the object sits at the origin, so these are the spawn
        // positions and the length is the distance from the sphere's centre.
        EXPECT_LE(glm::length(s.position), 0.5f + 1e-4f);
        EXPECT_NEAR(glm::length(s.velocity), 2.0f, 1e-3f);
    }
    ball->maxParticles = 200;
    ball->Emit(5);
    EXPECT_EQ(ball->particleCount(), 200) << "the cap holds";
}

TEST_F(Particles, ColourAndSizeOverLife) {
    ParticleSystem* p = Make();
    p->startColor = Color(1, 0.5f, 0.2f, 1);
    p->colorOverLifetime = true;
    p->colorOverLifetimeStart = Color(1, 1, 1, 1);
    p->colorOverLifetimeEnd = Color(0, 1, 1, 0);
    p->endSizeScale = 3;
    p->startSize = 0.2f;
    // Filled in by hand at age 1 of 2, exactly halfway through life, so no simulation is needed.
    Particle half;
    half.color = p->startColor;
    half.lifetime = 2;
    half.age = 1;
    half.size = 0.2f;
    Color c = p->ColorOf(half);
    // The start colour is multiplied by the gradient: halfway, red is 1 x 0.5, while green is 0.5
    // x 1.
    EXPECT_NEAR(c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
    // The scale runs from 1 to 3 and is 2 at half life, giving 0.2 x 2.
    EXPECT_NEAR(p->SizeOf(half), 0.4f, 1e-5f);
}
