// Timed routines and repeating calls on the engine clock, stepped at a fixed 60 Hz.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace {
using namespace engine;

// Runs coroutines and Invoke calls on Host components and checks the frame in which each one acts.
// Routines write "what@frame" into their Host's log through Mark(), and frameOf() reads the frame
// number back for comparison. Starting a routine runs it up to its first wait; after that it moves
// on when Step() runs an engine frame of kDt seconds, so expected times are worked out as seconds
// times 60. Tests that destroy the Host keep their counters in locals, because the log goes with
// it.
constexpr float kDt = 1.0f / 60;

class Host : public Component {
public:
    std::vector<std::string> log;
    // Finds the first entry that starts with the name and "@", so "eof" does not match "eof2@3".
    // Zero means no such entry, so a mark made before the first Step() cannot be told from a
    // missing one.
    uint64_t frameOf(const std::string& what) const {
        for (auto& l : log)
            if (l.rfind(what + "@", 0) == 0) return std::stoull(l.substr(what.size() + 1));
        return 0;
    }
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

class Probe : public System {
public:
    Host* host = nullptr;
    void OnRender() override {
        // The host is assigned after the system has been added, so it can be null here.
        if (host) host->Mark("render");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() {
        // The engine member is fully constructed before this body runs, which GameObject::Create
        // needs.
        obj = GameObject::Create("host");
        host = obj->AddComponent<Host>();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    Engine engine;
    // Owned by the world, as is host; both dangle once the object has been destroyed and the frame
    // has ended.
    GameObject* obj;
    Host* host;
};

Routine WaitThenMark(Host* h, float s) {
    h->Mark("begin");
    co_await Wait(s);
    h->Mark("end");
}

TEST_F(RoutineTest, RunsSynchronouslyToFirstWaitAndResumesOnTheRightFrame) {
    Step();  // frame 1
    host->StartRoutine(WaitThenMark(host, 0.3f));
    EXPECT_EQ(host->frameOf("begin"), 1u) << "the body up to the first wait runs inside StartRoutine";
    // The routine was started in frame 1 and is due in frame 19; these 17 frames end at 18, the
    // last one in which it must still be waiting.
    Step(17);
    EXPECT_EQ(host->frameOf("end"), 0u);
    Step();
    EXPECT_EQ(host->frameOf("end"), 19u) << "0.3 s at 60 Hz is 18 frames later";
}

Routine NextFrameTwice(Host* h) {
    co_await NextFrame();
    h->Mark("a");
    co_await NextFrame();
    h->Mark("b");
}

Routine EndOfFrameMark(Host* h) {
    co_await EndOfFrame();
    h->Mark("eof");
    co_await EndOfFrame();
    h->Mark("eof2");
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
    auto* probe = engine.AddSystem(std::make_unique<Probe>());
    probe->host = host;
    Step();
    host->StartRoutine(NextFrameTwice(host));
    host->StartRoutine(EndOfFrameMark(host));
    Step();
    // End-of-frame waits resume after rendering of the next rendered frame.
    ASSERT_GE(host->log.size(), 4u);
    std::vector<std::string> frame2;
    // Searching for "@2" is enough, as frames 1 and 2 are all that have run; it leaves out the
    // "render@1" entry.
    for (auto& l : host->log)
        if (l.find("@2") != std::string::npos) frame2.push_back(l);
    EXPECT_EQ(frame2, (std::vector<std::string>{"a@2", "render@2", "eof@2"}));
    Step();
    EXPECT_EQ(host->frameOf("b"), 3u);
    EXPECT_EQ(host->frameOf("eof2"), 3u) << "an end-of-frame wait asked during that pass waits a frame";
}

Routine Child(Host* h) {
    h->Mark("child-begin");
    co_await Wait(0.1f);
    h->Mark("child-end");
}

// Covers two ways to wait for another routine: awaiting it directly, which runs it as a child, and
// awaiting the handle of one that was started on its own.
Routine Parent(Host* h) {
    co_await Child(h);
    h->Mark("parent-after");
    RoutineHandle other = h->StartRoutine(Child(h));
    co_await other;
    h->Mark("parent-done");
}

TEST_F(RoutineTest, ChildRoutinesAndAwaitingAHandle) {
    RoutineHandle p = host->StartRoutine(Parent(host));
    Step(6);
    EXPECT_EQ(host->frameOf("child-end"), 6u);
    EXPECT_EQ(host->frameOf("parent-after"), 6u) << "the parent continues in the frame its child ends";
    // The second child starts in frame 6 and is due in frame 12, so running to 13 leaves a spare
    // frame. Its end is checked by presence, not by an exact frame.
    Step(7);
    EXPECT_NE(host->frameOf("parent-done"), 0u);
    EXPECT_FALSE(p.IsRunning());
}

// Counts its resumes in an int that belongs to the test, which can still be read after the routine
// or its host is gone. The first tick happens inside StartRoutine.
Routine Forever(Host* h, int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
    h->Mark("never");
}

// Takes a pointer to the handle, which must stay valid through the wait. At 0.05 s the stop comes
// 3 frames after the start.
Routine Stopper(Host* h, RoutineHandle* target) {
    co_await Wait(0.05f);
    h->StopRoutine(*target);
    h->Mark("stopped");
}

TEST_F(RoutineTest, StoppingARoutineFromInsideAnother) {
    int ticks = 0;
    RoutineHandle f = host->StartRoutine(Forever(host, &ticks));
    host->StartRoutine(Stopper(host, &f));
    Step(3);
    int at = ticks;
    EXPECT_FALSE(f.IsRunning());
    Step(5);
    EXPECT_EQ(ticks, at) << "a stopped routine never resumes";
}

// Reports the destruction of a coroutine's locals. It writes through the pointer in its
// destructor, so the bool must outlive the routine.
struct Flag {
    bool* destroyed;
    ~Flag() { *destroyed = true; }
};

Routine HoldsLocal(Host* h, bool* localDestroyed, bool* resumed) {
    Flag f{localDestroyed};
    // The log never grows near 1000 entries in this test, so the routine is still suspended here
    // when its owner is destroyed.
    co_await WaitUntil([h] { return h->log.size() > 1000; });
    *resumed = true;
}

TEST_F(RoutineTest, OwnerDestroyedOrDeactivatedMidWaitStopsTheRoutine) {
    bool destroyedLocal = false, resumed = false;
    host->StartRoutine(HoldsLocal(host, &destroyedLocal, &resumed));
    Step();
    Destroy(obj);
    Step(3);
    EXPECT_TRUE(destroyedLocal) << "the frame was destroyed with its owner";
    EXPECT_FALSE(resumed);

    GameObject* g = GameObject::Create("other");
    auto* h2 = g->AddComponent<Host>();
    int ticks = 0;
    RoutineHandle r = h2->StartRoutine(Forever(h2, &ticks));
    Step(2);
    g->SetActive(false);
    EXPECT_FALSE(r.IsRunning());
    int at = ticks;
    // Reactivated on purpose: the routine was dropped, not paused, so the ticks must stay where
    // they were.
    g->SetActive(true);
    Step(3);
    EXPECT_EQ(ticks, at) << "deactivation stops routines for good";
}

// Destroy() stops a component's routines and repeating calls at once, as tweens and physics
// forget it: none of them runs later in the frame it was marked in, and it can start no more.
// A sibling component that was not destroyed keeps its own.
struct MarkCase {
    const char* name;
    void (*destroy)(GameObject* parent, GameObject* obj, Host* victim);
    bool siblingKeepsRunning;
};

const MarkCase kMarkCases[] = {
    {"TheObject", [](GameObject*, GameObject* obj, Host*) { Destroy(obj); }, false},
    {"TheComponent", [](GameObject*, GameObject*, Host* victim) { Destroy(victim); }, true},
    {"TheParentOfTheObject", [](GameObject* parent, GameObject*, Host*) { Destroy(parent); }, false},
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class MarkedForDestroy : public RoutineTest, public ::testing::WithParamInterface<MarkCase> {};

// The victim and its sibling sit on one object below a parent, so the rows can destroy the
// component, the object or the parent. The sibling survives in the component row alone.
TEST_P(MarkedForDestroy, StopsRoutinesAndRepeatingCallsAtOnce) {
    GameObject* parent = GameObject::Create("parent");
    obj->transform().SetParent(&parent->transform());
    Host* sibling = obj->AddComponent<Host>();
    int victimTicks = 0, siblingTicks = 0, victimCalls = 0, siblingCalls = 0;
    RoutineHandle victimLoop = host->StartRoutine(Forever(host, &victimTicks));
    sibling->StartRoutine(Forever(sibling, &siblingTicks));
    // The period of 0.01 s is shorter than a frame of about 0.0167 s, so a call is due in every
    // frame, and one frame without a call shows that it was stopped.
    host->InvokeRepeating("tick", 0.0f, 0.01f, [&] { ++victimCalls; });
    sibling->InvokeRepeating("tick", 0.0f, 0.01f, [&] { ++siblingCalls; });
    Step(2);
    ASSERT_GT(victimCalls, 0);

    GetParam().destroy(parent, obj, host);
    EXPECT_FALSE(victimLoop.IsRunning());
    EXPECT_FALSE(host->IsInvoking("tick"));
    EXPECT_FALSE(host->StartRoutine(Forever(host, &victimTicks))) << "nothing starts on its way out";
    host->Invoke("late", 0.0f, [&] { ++victimCalls; });
    EXPECT_FALSE(host->IsInvoking("late"));

    // Taken after the refused starts above. From here on just these counters are read, because the
    // Step deletes the victim and, in two rows, the sibling as well.
    const int ticks = victimTicks, calls = victimCalls, sTicks = siblingTicks, sCalls = siblingCalls;
    Step();  // the routine phase of this frame runs before the destroy pass
    EXPECT_EQ(victimTicks, ticks);
    EXPECT_EQ(victimCalls, calls);
    EXPECT_EQ(siblingTicks > sTicks, GetParam().siblingKeepsRunning);
    EXPECT_EQ(siblingCalls > sCalls, GetParam().siblingKeepsRunning);
}

INSTANTIATE_TEST_SUITE_P(Destroying, MarkedForDestroy, ::testing::ValuesIn(kMarkCases),
                         [](const ::testing::TestParamInfo<MarkCase>& i) { return std::string(i.param.name); });

// A routine that destroys its own object runs on to its next wait, and no further: a child
// routine it then awaits is never started.
TEST_F(RoutineTest, RoutineThatDestroysItsOwnerEndsAtItsNextWait) {
    std::vector<std::string> seen;  // outlives the host
    auto child = [](std::vector<std::string>* out) -> Routine {
        out->push_back("child");
        co_await NextFrame();
    };
    // A lambda's captures live in the lambda object and not in the coroutine's frame, so r must
    // outlive the routine that uses child. Other data is passed as parameters, which the frame
    // copies.
    auto r = [child](GameObject* g, std::vector<std::string>* out) -> Routine {
        Destroy(g);
        out->push_back("destroyed");
        co_await child(out);
        out->push_back("after");
    };
    host->StartRoutine(r(obj, &seen));
    Step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"destroyed"}));
}

TEST_F(RoutineTest, WaitWhileAndWaitUntilCheckEachFrame) {
    bool go = false;
    auto r = [](Host* h, bool* flag) -> Routine {
        co_await WaitWhile([flag] { return !*flag; });
        h->Mark("released");
    };
    host->StartRoutine(r(host, &go));
    Step(4);
    EXPECT_EQ(host->frameOf("released"), 0u);
    // Set between frames 4 and 5, so the check in frame 5 is the first to see it.
    go = true;
    Step();
    EXPECT_EQ(host->frameOf("released"), 5u);
}

TEST_F(RoutineTest, RepeatingCallsFirstAtNextInvocationPointAndKeepPeriod) {
    std::vector<uint64_t> frames;
    host->InvokeRepeating("autoShoot", 0.0f, 1.0f, [&] { frames.push_back(Time::frameCount()); });
    EXPECT_TRUE(frames.empty()) << "never inside the call that scheduled it";
    EXPECT_TRUE(host->IsInvoking("autoShoot"));
    // One frame beyond the fourth call. The first gap is 59 frames and the later ones 60, because
    // due times count from the moment of scheduling and not from the previous call.
    Step(181);
    // Scheduled at time 0: due at 0, 1, 2, 3 s, which frames 1, 60, 120 and 180 reach (frame n is at n/60 s).
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 60, 120, 180}));
}

TEST_F(RoutineTest, CancelByNameFromInsideTheCall) {
    int calls = 0;
    host->InvokeRepeating("decreaseLimit", 0.5f, 0.5f, [&] {
        // Calls fall due at 0.5 s and 1 s, and the second one cancels the series while it is
        // running. Left alone, the 200 frames, about 3.3 s, would have room for six.
        if (++calls == 2) host->CancelInvoke("decreaseLimit");
    });
    int once = 0;
    host->Invoke("single", 0.2f, [&] { ++once; });
    Step(200);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(host->IsInvoking("decreaseLimit"));
    EXPECT_FALSE(host->IsInvoking("single"));
}

TEST_F(RoutineTest, DeactivationCancelsRepeatingCalls) {
    int calls = 0;
    host->InvokeRepeating("showTimer", 0.0f, 0.1f, [&] { ++calls; });
    Step(2);
    obj->SetActive(false);
    int at = calls;
    // Half a second, long enough for several more calls at a period of 0.1 s if the series were
    // still alive.
    Step(30);
    EXPECT_EQ(calls, at);
    EXPECT_FALSE(host->IsInvoking("showTimer"));
}

TEST(RandomTest, IntegerRangeExcludesSecondBoundInBothOrders) {
    Random::Seed(7);
    struct Case {
        int a, b, lo, hi;
    };
    // Draws cover [lo, hi] and never leave it.
    for (Case c : {Case{0, 3, 0, 2}, Case{5, 2, 3, 5}, Case{-1, 1, -1, 0}, Case{20, -2, -1, 20}, Case{4, 4, 4, 4}}) {
        // One slot for each allowed value, shifted by lo so that negative values index from 0;
        // (20, -2) needs 20 - (-1) + 1 = 22 slots.
        std::vector<bool> seen(size_t(c.hi - c.lo + 1), false);
        // With at most 22 values, 4000 draws leave practically no chance of missing one, and the
        // fixed seed makes the outcome repeatable.
        for (int i = 0; i < 4000; ++i) {
            int v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.lo) << c.a << "," << c.b;
            ASSERT_LE(v, c.hi) << c.a << "," << c.b;
            seen[size_t(v - c.lo)] = true;
        }
        for (bool s : seen) EXPECT_TRUE(s) << c.a << "," << c.b;
    }
    for (int i = 0; i < 1000; ++i) {
        // Float arguments pick another overload, for which the upper bound itself is accepted.
        float f = Random::Range(50.0f, 200.0f);
        ASSERT_GE(f, 50.0f);
        ASSERT_LE(f, 200.0f);
    }
}

}  // namespace
