// Trigger contacts of fast bodies: nothing is missed, the first ring touched comes first, and
// callbacks may destroy what they touch.
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/Collider.h"

namespace qf_test {
namespace {

// speed (m/s), yaw and pitch of the flight (degrees), how far short of a step boundary the arrow
// starts (m), with gravity or not.
using Shot = std::tuple<float, float, float, float, bool>;

class ThinDiscIsNeverMissed : public PhysicsTest, public ::testing::WithParamInterface<Shot> {};

TEST_P(ThinDiscIsNeverMissed, ReportedOnceOnBothSides) {
    auto [speed, yaw, pitch, startOffset, gravity] = GetParam();
    // A 1 cm disc trigger 12 m down range; the arrow is aimed at its centre from wherever it starts.
    const glm::vec3 discPos(0, 1.5f, 12.0f);
    engine::GameObject* disc = Object("disc", discPos);
    disc->transform().SetEulerAngles({pitch * 0.5f, yaw, 0});  // not square to the flight
    Disc(disc, 0.5f, 0.01f);
    ContactRecorder* discRec = Recorder(disc);

    glm::quat turn = engine::Transform::EulerToQuat({pitch, yaw, 0});
    glm::vec3 dir = turn * glm::vec3(0, 0, 1);
    glm::vec3 start = discPos - dir * (10.0f + startOffset);
    // With gravity the launch is lifted so the arc still passes through the centre.
    glm::vec3 v = dir * speed;
    float t = (10.0f + startOffset) / speed;
    if (gravity) v.y += 0.5f * 9.81f * t;
    engine::Rigidbody* arrow = Arrow("arrow", start, v, gravity);
    ContactRecorder* arrowRec = Recorder(&arrow->gameObject());
    arrow->SetVelocity(v);

    const int frames = int(std::ceil(t * 60)) + 30;
    Frames(frames);
    ASSERT_EQ(arrowRec->triggers.size(), 1u) << "speed " << speed << " yaw " << yaw << " pitch " << pitch;
    EXPECT_EQ(arrowRec->triggers[0], "disc");
    ASSERT_EQ(discRec->triggers.size(), 1u);
    EXPECT_EQ(discRec->triggers[0], "arrow");
    // A trigger does not slow the arrow: it is where its flight alone takes it.
    if (!gravity) {
        EXPECT_NEAR(glm::distance(arrow->transform().position(), start + v * (frames / 60.0f)), 0.0f, 1e-3f * speed);
    }
    EXPECT_GT(glm::dot(arrow->transform().position() - discPos, dir), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, ThinDiscIsNeverMissed,
                         ::testing::Combine(::testing::Values(30.0f, 150.0f, 320.0f),
                                            ::testing::Values(0.0f, 17.0f, -40.0f),
                                            ::testing::Values(0.0f, -12.0f, 25.0f),
                                            ::testing::Values(0.0f, 0.37f, 1.91f),
                                            ::testing::Bool()));

// The target's rings: a small centre disc 2 cm in front of a larger one.
class StackedRings : public PhysicsTest {
protected:
    void Build(bool kinematicTarget = false) {
        engine::GameObject* target = Object("target", {0, 1.5f, 10});
        if (kinematicTarget) Body(target)->isKinematic = true;  // the rings then ride on its body
        engine::GameObject* centre = Object("yello", {0, 0, -0.02f}, &target->transform());
        Disc(centre, 0.1f, 0.01f);
        engine::GameObject* outer = Object("red", {0, 0, 0}, &target->transform());
        Disc(outer, 0.5f, 0.01f);
        Recorder(centre, &journal);
        Recorder(outer, &journal);
    }
    engine::Rigidbody* Shoot(float x, float speed) {
        engine::Rigidbody* arrow = Arrow("arrow", {x, 1.5f, 1.0f}, {0, 0, 1});
        arrow->SetVelocity({0, 0, speed});
        arrowRec = Recorder(&arrow->gameObject(), &journal);
        return arrow;
    }
    std::vector<std::string> journal;
    ContactRecorder* arrowRec = nullptr;
};

class RingsOnStaticOrKinematicTarget : public StackedRings, public ::testing::WithParamInterface<bool> {};

TEST_P(RingsOnStaticOrKinematicTarget, CentreHitReportsTheCentreRingFirst) {
    Build(GetParam());
    Shoot(0.0f, 150.0f);
    Frames(10);
    // Both discs are crossed in one 2.5 m step; the one touched first comes first, on both sides.
    std::vector<std::string> expected{"arrow<-yello", "yello<-arrow", "arrow<-red", "red<-arrow"};
    EXPECT_EQ(journal, expected);
}

TEST_P(RingsOnStaticOrKinematicTarget, OffCentreHitReportsOnlyTheLargeRing) {
    Build(GetParam());
    Shoot(0.3f, 150.0f);
    Frames(10);
    std::vector<std::string> expected{"arrow<-red", "red<-arrow"};
    EXPECT_EQ(journal, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, RingsOnStaticOrKinematicTarget, ::testing::Bool());

TEST_F(StackedRings, DestroyingTheBodyInTheCallbackStopsItWhereItTouched) {
    Build();
    engine::Rigidbody* arrow = Shoot(0.0f, 150.0f);
    engine::GameObject* arrowObj = &arrow->gameObject();
    arrowRec->onTrigger = [arrowObj](engine::Collider&) {
        // What the arrow does at its first contact: stop, lose its collider and its body.
        auto* rb = arrowObj->GetComponent<engine::Rigidbody>();
        rb->SetVelocity(glm::vec3(0));
        engine::Destroy(arrowObj->GetComponent<engine::BoxCollider>());
        engine::Destroy(rb);
    };
    Frames(1);
    const float tipAtTouch = 10.0f - 0.02f - 0.005f;  // front face of the centre disc
    Frames(20);
    EXPECT_EQ(arrowRec->triggers, std::vector<std::string>{"yello"});
    // The ring behind, crossed in the same step, is not reported to anyone.
    EXPECT_EQ(journal, std::vector<std::string>{"arrow<-yello"});
    EXPECT_EQ(arrowObj->GetComponent<engine::Rigidbody>(), nullptr);
    float tip = arrowObj->transform().position().z + 0.4f;
    EXPECT_NEAR(tip, tipAtTouch, 0.02f);
    EXPECT_NEAR(arrowObj->transform().position().x, 0.0f, 1e-4f);
}

// What a callback destroys, and who is left to hear about it.
enum class Kill { Body, Collider, ArrowObject, RingObject, DeactivateArrow };
std::string KillName(Kill k) {
    static const char* const names[] = {"Body", "Collider", "ArrowObject", "RingObject", "DeactivateArrow"};
    return names[int(k)];
}
void PrintTo(Kill k, std::ostream* os) { *os << KillName(k); }

class DestroyInCallback : public StackedRings, public ::testing::WithParamInterface<Kill> {};

TEST_P(DestroyInCallback, LaterCallbacksOfTheStepAreDropped) {
    Build();
    engine::Rigidbody* arrow = Shoot(0.0f, 150.0f);
    engine::GameObject* arrowObj = &arrow->gameObject();
    Kill kill = GetParam();
    arrowRec->onTrigger = [arrowObj, kill](engine::Collider& other) {
        if (other.gameObject().name != "yello") return;
        switch (kill) {
            case Kill::Body: engine::Destroy(arrowObj->GetComponent<engine::Rigidbody>()); break;
            case Kill::Collider: engine::Destroy(arrowObj->GetComponent<engine::BoxCollider>()); break;
            case Kill::ArrowObject: engine::Destroy(arrowObj); break;
            case Kill::RingObject: engine::Destroy(&other.gameObject()); break;
            case Kill::DeactivateArrow: arrowObj->SetActive(false); break;
        }
    };
    Frames(30);
    if (kill == Kill::RingObject) {
        // The arrow goes on and meets the second ring; the destroyed ring hears nothing.
        EXPECT_EQ(journal, (std::vector<std::string>{"arrow<-yello", "arrow<-red", "red<-arrow"}));
    } else if (kill == Kill::Body) {
        // The collider is still there (static now), so the ring hears of this contact, but the
        // body's motion beyond the touch never happened: no second ring.
        EXPECT_EQ(journal, (std::vector<std::string>{"arrow<-yello", "yello<-arrow"}));
    } else {
        EXPECT_EQ(journal, std::vector<std::string>{"arrow<-yello"});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DestroyInCallback,
                         ::testing::Values(Kill::Body, Kill::Collider, Kill::ArrowObject, Kill::RingObject,
                                           Kill::DeactivateArrow),
                         [](const auto& info) { return KillName(info.param); });

TEST_F(StackedRings, BodySwitchedOffAndOnInTheCallbackStopsWhereItTouchedThenFliesOn) {
    Build();
    engine::Rigidbody* arrow = Shoot(0.0f, 150.0f);
    bool switched = false;
    arrowRec->onTrigger = [arrow, &switched](engine::Collider& other) {
        if (other.gameObject().name != "yello" || switched) return;
        switched = true;
        arrow->SetEnabled(false);  // the body leaves the world and comes back at once, not yet built
        arrow->SetEnabled(true);
    };
    for (int i = 0; i < 10 && journal.empty(); ++i) Frames(1);
    // The second ring, crossed by the old body's motion in the same step, is not reported.
    EXPECT_EQ(journal, (std::vector<std::string>{"arrow<-yello", "yello<-arrow"}));
    const float tipAtTouch = 10.0f - 0.02f - 0.005f;  // front face of the centre disc
    EXPECT_NEAR(arrow->transform().position().z + 0.4f, tipAtTouch, 0.02f);
    // The body that came back carries on from there, through the second ring.
    Frames(5);
    EXPECT_TRUE(arrow->inWorld());
    EXPECT_GT(arrow->transform().position().z, 12.0f);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "red<-arrow"), journal.end()) << ::testing::PrintToString(journal);
}

TEST_F(StackedRings, EnterIsReportedOnceWhileTheBodyStaysInside) {
    engine::GameObject* zone = Object("zone", {0, 0, 5});
    Box(zone, glm::vec3(2, 2, 4), true);
    Recorder(zone, &journal);
    engine::Rigidbody* slow = Arrow("arrow", {0, 0, 1}, {0, 0, 1});
    slow->SetVelocity({0, 0, 2});  // 2.5 s inside the zone
    Frames(300);
    EXPECT_EQ(journal, std::vector<std::string>{"zone<-arrow"});
    // Leaving and coming back is a new enter.
    slow->transform().SetPosition({0, 0, 1});
    Frames(200);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone<-arrow", "zone<-arrow"}));
}

enum class Off { DisableCollider, DeactivateObject };
std::string OffName(Off o) { return o == Off::DisableCollider ? "DisableCollider" : "DeactivateObject"; }
void PrintTo(Off o, std::ostream* os) { *os << OffName(o); }

class SwitchedOffTrigger : public PhysicsTest, public ::testing::WithParamInterface<Off> {};

TEST_P(SwitchedOffTrigger, IsNotReportedUntilSwitchedBackOn) {
    engine::GameObject* disc = Object("disc", {0, 0, 10});
    engine::CylinderCollider* c = Disc(disc, 0.5f, 0.01f);
    auto setOn = [&](bool on) {
        if (GetParam() == Off::DisableCollider) c->SetEnabled(on);
        else disc->SetActive(on);
    };
    auto shoot = [&] {
        engine::Rigidbody* a = Arrow("arrow", {0, 0, 0}, {0, 0, 1});
        a->SetVelocity({0, 0, 150});
        ContactRecorder* r = Recorder(&a->gameObject());
        Frames(10);
        size_t n = r->triggers.size();
        engine::Destroy(&a->gameObject());
        Frames(1);
        return n;
    };
    setOn(false);
    EXPECT_EQ(shoot(), 0u);
    setOn(true);
    EXPECT_EQ(shoot(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, SwitchedOffTrigger, ::testing::Values(Off::DisableCollider, Off::DeactivateObject),
                         [](const auto& info) { return OffName(info.param); });

TEST_F(StackedRings, TriggerOnAChildOfTheBodyReachesTheBodyObject) {
    // The arrow's trigger sits on a child ("tip"); the body's object hears the contact too.
    engine::GameObject* wall = Object("wall", {0, 0, 8});
    Box(wall, glm::vec3(4, 4, 0.05f), true);
    engine::GameObject* arrow = Object("arrow", {0, 0, 0});
    engine::Rigidbody* rb = Body(arrow, 0.05f, false);
    engine::GameObject* tip = Object("tip", {0, 0, 0.4f}, &arrow->transform());
    Box(tip, glm::vec3(0.02f), true);
    ContactRecorder* onBody = Recorder(arrow);
    ContactRecorder* onTip = Recorder(tip);
    rb->SetVelocity({0, 0, 150});
    Frames(10);
    EXPECT_EQ(onTip->triggers, std::vector<std::string>{"wall"});
    EXPECT_EQ(onBody->triggers, std::vector<std::string>{"wall"});
    // The child collider moved with the body.
    EXPECT_NEAR(tip->transform().position().z, arrow->transform().position().z + 0.4f, 1e-4f);
}

}  // namespace
}  // namespace qf_test
