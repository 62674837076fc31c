// Tweens on a headless engine stepped with a fixed, binary-exact frame time, so values after N
// frames can be compared exactly. A frame is 1/16 s of real time (the engine caps frames at 0.1 s)
// and game time runs at double speed, so each frame is 1/8 s of game time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Install.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace {
using namespace engine;

constexpr float kRealDt = 0.0625f;
constexpr float kGameSpeed = 2.0f;

// A component owning a value that tweens drive through getter and setter.
class Gauge : public Component {
public:
    float fill = 0;
    Color tint = Color::white();
};

class TweenTest : public testing::Test {
protected:
    TweenTest() {
        InstallTween(engine, EngineConfig{});
        Time::SetTimeScale(kGameSpeed);
        bow = GameObject::Create("BOW");
    }
    // Callbacks capture locals of the test body, which are gone by now.
    void TearDown() override { TweenSystem::Current()->Clear(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kRealDt);
    }
    Transform& tr() { return bow->transform(); }
    float X() { return tr().localPosition().x; }

    std::vector<std::string> events;  // before the engine: its teardown may still run callbacks
    Engine engine;
    GameObject* bow = nullptr;
};

TEST_F(TweenTest, ValueFollowsTheClockAndLandsExactlyOnTheEnd) {
    tr().SetLocalPosition({0.1f, 2, 3});
    // A tween made between frames counts that frame: its first step already moves it.
    DOLocalMove(tr(), {0.7f, 2, 3}, 0.5f).SetEase(Ease::Linear);
    Step();
    EXPECT_NEAR(X(), 0.1f + 0.6f * 0.25f, 1e-6f);
    Step(2);
    EXPECT_NEAR(X(), 0.1f + 0.6f * 0.75f, 1e-6f);
    Step();
    EXPECT_EQ(tr().localPosition(), glm::vec3(0.7f, 2, 3));  // bit-exact, not 0.1 + 0.6 * 1
    Step(3);
    EXPECT_EQ(tr().localPosition(), glm::vec3(0.7f, 2, 3));  // and left alone afterwards

    // The default curve is OutQuad: three quarters of the way at half time.
    DOLocalMoveX(tr(), 4.7f, 1.0f);
    Step(4);
    EXPECT_NEAR(X(), 0.7f + 4.0f * 0.75f, 1e-5f);
}

TEST_F(TweenTest, CallbacksRunInOrderAndOnlyOnce) {
    TweenHandle h = DOScale(tr(), 2.0f, 0.375f)
                        .OnUpdate([&] { events.push_back("update " + std::to_string(tr().localScale().x)); })
                        .OnComplete([&] { events.push_back("complete"); })
                        .OnKill([&] { events.push_back("kill"); });
    Step(6);
    EXPECT_EQ(events, (std::vector<std::string>{"update " + std::to_string(1 + 1 * (1 - (2.0f / 3) * (2.0f / 3))),
                                                "update " + std::to_string(1 + 1 * (1 - (1.0f / 3) * (1.0f / 3))),
                                                "update " + std::to_string(2.0f), "complete", "kill"}));
    EXPECT_FALSE(h.IsActive());
    h.Kill();
    h.Kill(true);
    h.Restart();
    EXPECT_EQ(events.size(), 5u);  // a dead handle does nothing
}

TEST_F(TweenTest, KillStopsWhereItIsKillCompleteJumpsToTheEnd) {
    auto record = [&](TweenHandle h, const std::string& name) {
        return h.OnComplete([&, name] { events.push_back(name + " complete"); })
            .OnKill([&, name] { events.push_back(name + " kill"); });
    };
    TweenHandle a = record(DOLocalMoveX(tr(), 8, 1).SetEase(Ease::Linear), "a");
    Step(2);
    a.Kill();
    EXPECT_FLOAT_EQ(X(), 2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a kill"}));

    TweenHandle b = record(DOLocalMoveY(tr(), 8, 1).SetEase(Ease::Linear), "b");
    Step();
    b.Kill(true);
    EXPECT_EQ(tr().localPosition().y, 8.0f);
    Step(4);
    EXPECT_FLOAT_EQ(X(), 2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
    TweenHandle never;
    never.Kill();  // a default handle is harmless
    EXPECT_FALSE(never.IsActive());

    // Complete: the end value and OnComplete now; auto-kill decides whether it stays.
    TweenHandle kept = record(DOLocalMoveZ(tr(), 5, 1).SetAutoKill(false), "c");
    kept.Complete();
    EXPECT_EQ(tr().localPosition().z, 5.0f);
    EXPECT_TRUE(kept.IsComplete());
    kept.Complete();  // already at its end: nothing more
    TweenHandle gone = record(DOLocalMoveZ(tr(), 7, 1), "d");
    gone.Complete();
    EXPECT_FALSE(gone.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"a kill", "b complete", "b kill", "c complete", "d complete",
                                                "d kill"}));
}

TEST_F(TweenTest, AutoKillOffKeepsItRestartableFromTheCapturedStart) {
    tr().SetLocalPosition({2, 0, 0});
    int completes = 0, kills = 0;
    TweenHandle h = DOLocalMoveX(tr(), 10, 0.5f)
                        .SetEase(Ease::Linear)
                        .SetAutoKill(false)
                        .OnComplete([&] { ++completes; })
                        .OnKill([&] { ++kills; });
    Step(2);
    EXPECT_FLOAT_EQ(X(), 6);
    // Restart mid-way: back to the start captured at the first step, not to where it is now.
    tr().SetLocalPosition({100, 0, 0});
    h.Restart();
    EXPECT_FLOAT_EQ(X(), 2);
    Step();
    EXPECT_FLOAT_EQ(X(), 4);
    Step(5);
    EXPECT_EQ(X(), 10);
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsComplete());
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 0);
    // After completion it holds still and can play again.
    tr().SetLocalPosition({-5, 0, 0});
    Step(2);
    EXPECT_FLOAT_EQ(X(), -5);
    h.Restart();
    EXPECT_TRUE(h.IsPlaying());
    Step(4);
    EXPECT_EQ(X(), 10);
    EXPECT_EQ(completes, 2);
    h.Kill();
    h.Kill();
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, LaterCreatedTweenWinsOnTheSameProperty) {
    // Both write the same float; each setter notes its name so the write order is visible.
    float value = 0;
    std::vector<std::string> writes;
    auto make = [&](const std::string& name, float to) {
        return To([] { return 0.0f; },
                  [&, name](float f) {
                      value = f;
                      writes.push_back(name);
                  },
                  to, 1.0f)
            .SetEase(Ease::Linear);
    };
    TweenHandle a = make("a", 8);
    TweenHandle b = make("b", -8);
    Step();
    EXPECT_EQ(writes, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(value, -1);
    a.Kill();
    b.Kill();

    // Order is by creation even when a newer tween reuses the storage of a dead one.
    TweenHandle early = make("early", 8);
    TweenHandle middle = make("middle", 16);
    early.Kill();
    Step();  // recycles early's slot
    make("newest", -8);
    writes.clear();
    Step();
    EXPECT_EQ(writes, (std::vector<std::string>{"middle", "newest"}));
    EXPECT_FLOAT_EQ(value, -1);
    middle.Kill();
}

TEST_F(TweenTest, TweensStartedInsideCallbacksAreSafeAndMoveFromTheNextFrame) {
    std::vector<GameObject*> many;
    for (int i = 0; i < 300; ++i) many.push_back(GameObject::Create("target"));
    std::vector<TweenHandle> spawned;
    DOLocalMoveX(tr(), 1, 0.125f).OnComplete([&] {
        // Enough new tweens to grow every container while the step is walking them.
        for (GameObject* g : many) spawned.push_back(DOLocalMoveY(g->transform(), 4, 0.5f).SetEase(Ease::Linear));
    });
    Step();
    ASSERT_EQ(spawned.size(), many.size());
    EXPECT_EQ(many.back()->transform().localPosition().y, 0);  // not stepped in the frame they were made
    Step();
    EXPECT_FLOAT_EQ(many.back()->transform().localPosition().y, 1);
    Step(3);
    for (GameObject* g : many) EXPECT_EQ(g->transform().localPosition().y, 4);
}

TEST_F(TweenTest, KillingItselfFromItsOwnStepIsSafe) {
    std::string payload(64, 'x');  // big enough to live on the heap inside the callback
    int updates = 0, kills = 0, completes = 0;
    TweenHandle self;
    self = DOLocalMoveX(tr(), 8, 1)
               .OnUpdate([&, payload] {
                   ++updates;
                   self.Kill();
                   EXPECT_EQ(payload.size(), 64u);  // the callback's captures outlive the kill
               })
               .OnComplete([&] { ++completes; })
               .OnKill([&] { ++kills; });
    Step(10);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 0);
}

// The ways a bound target can go away mid-tween.
struct Death {
    const char* name;
    // Returns the object to destroy, given the tweened gauge.
    std::function<void(Gauge&)> destroy;
    int diesWithIt;  // how many of the two tweens die with it (inside Destroy())
};
void PrintTo(const Death& c, std::ostream* os) { *os << c.name; }

class TargetDeath : public TweenTest, public testing::WithParamInterface<Death> {};

TEST_P(TargetDeath, TweenDiesWithoutTouchingTheTarget) {
    GameObject* arrow = GameObject::Create("Arrow", &tr());
    Gauge* g = arrow->AddComponent<Gauge>();
    int writes = 0, kills = 0;
    TweenHandle value = To(
        *g, [g] { return g->fill; },
        [g, &writes](float f) {
            ++writes;
            g->fill = f;  // would write into freed memory if called after the target is gone
        },
        1.0f, 1.0f);
    value.SetAutoKill(false).OnKill([&] { ++kills; });
    TweenHandle scale = DOScale(arrow->transform(), 3.0f, 1.0f).OnKill([&] { ++kills; });
    Step(2);
    ASSERT_EQ(writes, 2);
    value.Pause();  // paused tweens die with their target too

    GetParam().destroy(*g);
    EXPECT_FALSE(value.IsActive());
    EXPECT_FALSE(value.IsPlaying());
    EXPECT_EQ(kills, GetParam().diesWithIt);
    Step(12);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(kills, 2);  // the scale tween that lived on has finished by now
    value.Play();
    value.Restart();
    scale.Kill(true);
    Step();
    EXPECT_EQ(writes, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TargetDeath,
    testing::Values(Death{"ObjectDestroyed", [](Gauge& g) { Destroy(&g.gameObject()); }, 2},
                    Death{"ParentDestroyed",
                          [](Gauge& g) { Destroy(&g.transform().parent()->gameObject()); }, 2},
                    // Only the component goes: the scale tween on its object lives on.
                    Death{"ComponentDestroyed", [](Gauge& g) { Destroy(&g); }, 1}),
    [](const testing::TestParamInfo<Death>& i) { return std::string(i.param.name); });

// A scale tween on "Arrow" given an extra target with SetTarget: it stays bound to the arrow it
// writes and is bound to the extra target as well; whichever goes first takes it down.
struct Retarget {
    const char* name;
    bool targetIsComponent;  // SetTarget gets the "Quiver" object's Gauge, else the object itself
    bool destroyWritten;     // destroy the arrow, else the extra target
};
void PrintTo(const Retarget& c, std::ostream* os) { *os << c.name; }

class RetargetDeath : public TweenTest, public testing::WithParamInterface<Retarget> {};

TEST_P(RetargetDeath, TweenDiesWithEitherBinding) {
    GameObject* arrow = GameObject::Create("Arrow");
    GameObject* quiver = GameObject::Create("Quiver");
    Gauge* g = quiver->AddComponent<Gauge>();
    Object& extra = GetParam().targetIsComponent ? static_cast<Object&>(*g) : static_cast<Object&>(*quiver);
    int kills = 0;
    TweenHandle h = DOScale(arrow->transform(), 3.0f, 1.0f).SetEase(Ease::Linear).SetTarget(extra).OnKill([&] {
        ++kills;
    });
    Step(2);
    ASSERT_FLOAT_EQ(arrow->transform().localScale().x, 1.5f);

    if (GetParam().destroyWritten) {
        Destroy(arrow);
    } else if (GetParam().targetIsComponent) {
        Destroy(g);
    } else {
        Destroy(quiver);
    }
    EXPECT_EQ(kills, 1);  // inside Destroy(), while everything still exists
    EXPECT_FALSE(h.IsActive());
    // Frames after the arrow is freed: a step that still wrote its scale would write freed memory.
    Step(8);
    EXPECT_EQ(kills, 1);
    if (!GetParam().destroyWritten) {
        EXPECT_FLOAT_EQ(arrow->transform().localScale().x, 1.5f);  // and never touched again
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, RetargetDeath,
                         testing::Values(Retarget{"WrittenObjectOfComponentTarget", true, true},
                                         Retarget{"WrittenObjectOfObjectTarget", false, true},
                                         Retarget{"ComponentTarget", true, false},
                                         Retarget{"ObjectTarget", false, false}),
                         [](const testing::TestParamInfo<Retarget>& i) { return std::string(i.param.name); });

TEST_F(TweenTest, KillTweensFindsARetargetedTweenByEitherTarget) {
    GameObject* quiver = GameObject::Create("Quiver");
    TweenHandle a = DOScale(tr(), 3.0f, 1.0f).SetTarget(*quiver);
    TweenHandle b = DOLocalMoveX(tr(), 3.0f, 1.0f).SetTarget(*quiver);
    EXPECT_EQ(KillTweens(*bow), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    TweenHandle c = DOScale(tr(), 3.0f, 1.0f).SetTarget(*quiver);
    EXPECT_EQ(KillTweens(*quiver), 1);
    EXPECT_FALSE(c.IsActive());
}

TEST_F(TweenTest, TweenedObjectHasOnlyTheGamesComponentsAndCopiesCleanly) {
    ComponentRegistry::Register<Gauge>("Gauge");
    auto* g = static_cast<Gauge*>(ComponentRegistry::Add(*bow, "Gauge"));
    GameObject* child = GameObject::Create("Arrow", &tr());
    DOScale(tr(), 2.0f, 1.0f);
    To(*g, [g] { return g->fill; }, [g](float f) { g->fill = f; }, 1.0f, 1.0f);
    DOLocalMoveX(child->transform(), 1.0f, 1.0f).SetTarget(*bow);
    Step();
    EXPECT_EQ(bow->components().size(), 1u);
    EXPECT_EQ(bow->GetComponents<Component>().size(), 1u);
    EXPECT_TRUE(child->components().empty());

    Log::ClearCapture();
    GameObject* copy = Instantiate(bow);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(Log::Contains("has no registered type"));
    EXPECT_EQ(copy->components().size(), 1u);
}

TEST_F(TweenTest, TweenOnAnObjectAlreadyBeingDestroyedNeverWrites) {
    Gauge* g = bow->AddComponent<Gauge>();
    Destroy(bow);
    int kills = 0, writes = 0;
    TweenHandle h = To(*g, [g] { return g->fill; }, [&](float) { ++writes; }, 1.0f, 0.125f).OnKill([&] { ++kills; });
    EXPECT_FALSE(h.IsActive());
    engine.Frame(kRealDt);  // the tween phase comes before the object is removed at the frame's end
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, ComponentDestroyedAloneLeavesTheObjectsTweensRunning) {
    GameObject* arrow = GameObject::Create("Arrow");
    Gauge* g = arrow->AddComponent<Gauge>();
    int kills = 0;
    To(*g, [g] { return g->fill; }, [g](float f) { g->fill = f; }, 1.0f, 1.0f).OnKill([&] { ++kills; });
    TweenHandle scale = DOScale(arrow->transform(), 3.0f, 0.5f);
    Destroy(g);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(scale.IsPlaying());
    Step(4);
    EXPECT_EQ(arrow->transform().localScale(), glm::vec3(3));
}

TEST_F(TweenTest, KillTweensTakesOnlyThatTargetsTweens) {
    GameObject* other = GameObject::Create("Target");
    Gauge* g = bow->AddComponent<Gauge>();
    TweenHandle mine = DOLocalMoveX(tr(), 1, 1);
    TweenHandle mine2 = DOScale(tr(), 2, 1);
    TweenHandle gauge = To(*g, [g] { return g->fill; }, [g](float f) { g->fill = f; }, 1.0f, 1.0f);
    TweenHandle theirs = DOLocalMoveX(other->transform(), 1, 1);
    EXPECT_EQ(KillTweens(*bow, true), 2);
    EXPECT_EQ(tr().localScale(), glm::vec3(2));
    EXPECT_FALSE(mine.IsActive());
    EXPECT_FALSE(mine2.IsActive());
    EXPECT_TRUE(gauge.IsActive());  // bound to the component, not the object
    EXPECT_TRUE(theirs.IsActive());
    EXPECT_EQ(KillTweens(*g), 1);
    EXPECT_EQ(KillTweens(*g), 0);
}

TEST_F(TweenTest, ClearForgetsEverythingWithoutCallbacks) {
    int calls = 0;
    TweenHandle h = DOLocalMoveX(tr(), 8, 1).OnKill([&] { ++calls; }).OnComplete([&] { ++calls; });
    Step();
    float x = X();
    TweenSystem::Current()->Clear();
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(TweenSystem::Current()->ActiveCount(), 0u);
    Step(10);
    EXPECT_EQ(X(), x);
    EXPECT_EQ(calls, 0);
    Destroy(bow);
    Step();
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, DelayPostponesTheStartValueCapture) {
    int updates = 0;
    TweenHandle h = DOLocalMoveX(tr(), 10, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).OnUpdate([&] { ++updates; });
    Step();
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(h.IsPlaying());
    tr().SetLocalPosition({6, 0, 0});  // moved while the tween waits
    Step();                            // the delay is just over: the start is read now
    EXPECT_FLOAT_EQ(X(), 6);
    Step();
    EXPECT_FLOAT_EQ(X(), 7);  // from 6, not from 0
    Step(3);
    EXPECT_EQ(X(), 10);
    EXPECT_EQ(updates, 5);
}

TEST_F(TweenTest, PausedTimeAndStoppedGameTimeDoNotCount) {
    TweenHandle h = DOLocalMoveX(tr(), 8, 1).SetEase(Ease::Linear);
    Step(2);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(h.IsActive());
    Step(3);
    EXPECT_FLOAT_EQ(X(), 2);
    h.Play();
    Step();
    EXPECT_FLOAT_EQ(X(), 3);

    // Game time stopped: a scaled tween waits, one on real time keeps going.
    TweenHandle real = DOLocalMoveY(tr(), 8, 1).SetEase(Ease::Linear).SetIgnoreTimeScale();
    Time::SetTimeScale(0);
    Step(2);
    EXPECT_FLOAT_EQ(X(), 3);
    EXPECT_FLOAT_EQ(tr().localPosition().y, 8 * 2 * kRealDt);
    Time::SetTimeScale(kGameSpeed);
    Step();
    EXPECT_FLOAT_EQ(X(), 4);
    EXPECT_FLOAT_EQ(tr().localPosition().y, 8 * 3 * kRealDt);
    real.Kill();
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    // Two yoyo loops: out and back, ending on the start value.
    TweenHandle yoyo = DOLocalMoveX(tr(), 4, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Step(2);
    EXPECT_FLOAT_EQ(X(), 2);
    Step(3);
    EXPECT_FLOAT_EQ(X(), 3);
    Step(3);
    EXPECT_EQ(X(), 0);
    EXPECT_FALSE(yoyo.IsActive());

    // Forever: still running long after one loop, and wrapping from the start each time.
    TweenHandle forever = DOLocalMoveY(tr(), 4, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    Step(41);
    EXPECT_TRUE(forever.IsPlaying());
    EXPECT_FLOAT_EQ(tr().localPosition().y, 1);
    forever.Kill(true);
    EXPECT_EQ(tr().localPosition().y, 4);
}

TEST_F(TweenTest, ChaseTweensMadeEveryFrameKeepEasingTowardAMovingGoal) {
    // A camera chasing an arrow: a new tween every frame from where the camera is, toward where
    // the arrow is; older ones are neither removed nor killed.
    GameObject* cam = GameObject::Create("Main Camera");
    glm::vec3 arrow{0, 0, 10};
    TweenHandle latest;
    int killed = 0;
    float lastGap = 10;
    for (int i = 0; i < 16; ++i) {
        arrow.z += 0.25f;
        latest = DOMove(cam->transform(), arrow, 0.5f).SetAutoKill(false).OnKill([&] { ++killed; });
        Step();
        float gap = arrow.z - cam->transform().position().z;
        ASSERT_LT(gap, lastGap + 0.25f) << "the camera stopped following at frame " << i;
        lastGap = gap;
    }
    EXPECT_GT(cam->transform().position().z, 5.0f);
    latest.Kill();
    EXPECT_EQ(killed, 1);
    Destroy(cam);  // the rest die with the camera
    EXPECT_EQ(killed, 16);
}

TEST_F(TweenTest, RotationsSlerpAlongTheShorterArc) {
    glm::quat yaw90 = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // -yaw90 is the same turn written the long way round: the tween must still go 45 degrees.
    DOLocalRotateQuaternion(tr(), -yaw90, 0.5f).SetEase(Ease::Linear);
    Step(2);
    glm::quat half = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    EXPECT_NEAR(std::fabs(glm::dot(tr().localRotation(), half)), 1.0f, 1e-5f);
    Step(2);
    EXPECT_NEAR(std::fabs(glm::dot(tr().localRotation(), yaw90)), 1.0f, 1e-6f);

    // A random turn can come out as all zeros: it counts as no turn, never as NaN.
    DOLocalRotateQuaternion(tr(), glm::quat(0, 0, 0, 0), 0.25f);
    Step(2);
    glm::quat q = tr().localRotation();
    EXPECT_NEAR(q.w, 1.0f, 1e-6f);
    EXPECT_FALSE(std::isnan(q.x));

    // Euler form and world rotation under a turned parent.
    GameObject* child = GameObject::Create("Arrow", &tr());
    DORotate(child->transform(), {0, 0, 30}, 0.25f);
    Step(2);
    EXPECT_NEAR(std::fabs(glm::dot(child->transform().rotation(), Transform::EulerToQuat({0, 0, 30}))), 1.0f, 1e-5f);
}

TEST_F(TweenTest, WorldMoveAndSingleAxesCombine) {
    tr().SetPosition({10, 0, 0});
    GameObject* child = GameObject::Create("Arrow", &tr());
    DOMove(child->transform(), {1, 2, 3}, 0.25f);
    Step(2);
    EXPECT_NEAR(glm::length(child->transform().position() - glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(child->transform().localPosition() - glm::vec3(-9, 2, 3)), 0.0f, 1e-5f);
    // Two tweens, two axes: each leaves the other's axis alone.
    DOLocalMoveX(tr(), 4, 0.5f).SetEase(Ease::Linear);
    DOLocalMoveY(tr(), 8, 0.5f).SetEase(Ease::Linear);
    Step(4);
    EXPECT_EQ(tr().localPosition(), glm::vec3(4, 8, 0));
}

TEST_F(TweenTest, ColourAndAnyFloatThroughAccessors) {
    Gauge* g = bow->AddComponent<Gauge>();
    g->tint = Color(0, 0, 0, 0);
    To(*g, [g] { return g->tint; }, [g](Color c) { g->tint = c; }, Color(0, 0, 0, 0.9f), 0.25f).SetEase(Ease::Linear);
    g->fill = 1;
    To(*g, [g] { return g->fill; }, [g](float f) { g->fill = f; }, 0.3f, 0.5f).SetEase(Ease::Linear);
    Step();
    EXPECT_FLOAT_EQ(g->tint.a, 0.45f);
    EXPECT_FLOAT_EQ(g->fill, 1 - 0.7f * 0.25f);
    Step(3);
    EXPECT_EQ(g->tint, Color(0, 0, 0, 0.9f));
    EXPECT_EQ(g->fill, 0.3f);

    glm::vec2 v{0, 0};
    To([&] { return v; }, [&](glm::vec2 n) { v = n; }, glm::vec2(2, 4), 0.25f);
    Step(2);
    EXPECT_EQ(v, glm::vec2(2, 4));
}

TEST_F(TweenTest, MissingAccessorsAreLoggedAndMakeNoTween) {
    Log::ClearCapture();
    TweenHandle h = To(std::function<float()>{}, [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(Log::Contains("getter and a setter"));
    EXPECT_EQ(TweenSystem::Current()->ActiveCount(), 0u);
}

TEST(TweenWithoutEngine, CallsLogAndReturnADeadHandle) {
    Log::ClearCapture();
    float v = 0;
    TweenHandle h = To([&] { return v; }, [&](float f) { v = f; }, 1.0f, 1.0f);
    EXPECT_FALSE(h.IsActive());
    h.Kill();
    EXPECT_TRUE(Log::Contains("no engine is running"));
}

TEST(TweenWithoutInstall, FirstTweenAddsTheSystemToTheEngine) {
    Engine e;
    GameObject* g = GameObject::Create("Panel");
    TweenHandle h = DOScale(g->transform(), 0.0f, 0.05f);
    ASSERT_NE(TweenSystem::Current(), nullptr);
    EXPECT_EQ(e.GetSystem<TweenSystem>(), TweenSystem::Current());
    e.Frame(0.0625f);
    EXPECT_EQ(g->transform().localScale(), glm::vec3(0));
    EXPECT_FALSE(h.IsActive());
}

// A routine that waits on a tween and notes what it saw when it resumed.
class Dialog : public Component {
public:
    std::vector<std::string>* events = nullptr;
    Routine Close(TweenHandle h) {
        events->push_back("closing");
        co_await h;
        events->push_back("closed at scale " + std::to_string(transform().localScale().x));
    }
    Routine Pop() {
        co_await DOScale(transform(), 2.0f, 0.25f).SetEase(Ease::OutBack);
        events->push_back("popped at scale " + std::to_string(transform().localScale().x));
    }
};

TEST_F(TweenTest, RoutineAwaitsCompletionOrKill) {
    Dialog* d = bow->AddComponent<Dialog>();
    d->events = &events;
    d->StartRoutine(d->Close(DOScale(tr(), 0.0f, 0.25f)));
    EXPECT_EQ(events, (std::vector<std::string>{"closing"}));
    Step(2);  // the tween ends in this frame's tween phase, after the routines ran
    EXPECT_EQ(events.size(), 1u);
    Step();
    EXPECT_EQ(events.back(), "closed at scale " + std::to_string(0.0f));

    // A killed tween releases the wait too; an already dead one does not wait at all.
    events.clear();
    TweenHandle h = DOScale(tr(), 5.0f, 10.0f);
    d->StartRoutine(d->Close(h));
    Step();
    h.Kill();
    Step();
    EXPECT_EQ(events.size(), 2u);
    events.clear();
    d->StartRoutine(d->Close(h));
    EXPECT_EQ(events.size(), 2u);

    // With auto-kill off, completion is enough.
    events.clear();
    d->StartRoutine(d->Close(DOScale(tr(), 1.0f, 0.125f).SetAutoKill(false)));
    Step(2);
    EXPECT_EQ(events.back(), "closed at scale " + std::to_string(1.0f));

    // Awaiting the tween call itself.
    d->StartRoutine(d->Pop());
    Step(3);
    EXPECT_EQ(events.back(), "popped at scale " + std::to_string(2.0f));
}

}  // namespace
