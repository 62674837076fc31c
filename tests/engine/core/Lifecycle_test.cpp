// The lifecycle rules the game relies on: Awake/OnEnable at creation, Start before the first
// Update, execution order, deferred destruction, Find and activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {
using namespace engine;

// Runs a real Engine frame by frame and compares the hooks it calls, as text, with an expected
// list. Recorder components append "tag.Hook" to the vector behind g_events, which the
// LifecycleTest fixture points at its own vector while a test runs. A typical test builds objects
// with Make(), clears the log to drop the creation hooks, acts, calls Step() and compares the log
// in order. Two table-driven suites reuse the fixture with rows of function pointers, and the
// scene tests install a loader that builds its objects in code. Raw pointers to objects dangle
// once the frame that destroys them has ended, so the tests hold a Ref or look up by name after
// that.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
public:
    std::string tagName = "r";
    int order = 0;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int ExecutionOrder() const override { return order; }
    void Note(const char* hook) {
        // The null check lets a hook run outside SetUp and TearDown, where there is no vector to
        // write to.
        if (g_events) g_events->push_back(tagName + "." + hook);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // TearDown runs before the fixture's members are destroyed, so a hook called while the engine
    // goes away finds null and logs nothing.
    void TearDown() override { g_events = nullptr; }
    // Creates an object with one Recorder. Tag and order are assigned after AddComponent returns,
    // so ExecutionOrder() still gives 0 during the call; a test with a negative order needs the
    // engine to read the value later than that.
    Recorder* Make(const std::string& objName, const std::string& tag, int order = 0, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(objName, parent);
        auto* r = g->AddComponent<Recorder>();
        r->tagName = tag;
        r->order = order;
        return r;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
    }
    std::vector<std::string> events;
    // Declared after events, so it is destroyed before the vector that its components write to.
    Engine engine;
};

TEST_F(LifecycleTest, AwakeAndEnableRunInsideCreationStartBeforeFirstUpdate) {
    Recorder* a = Make("A", "a");
    (void)a;
    // Awake and OnEnable ran at once (the tag is set after AddComponent, so Awake logged "r").
    ASSERT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update"}));
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a.Update"}));
}

// "bow" is created second but has order -10, so it leads; the two components of order 0 tie and
// keep creation order. The list also fixes that every Start of the frame comes before the first
// Update.
TEST_F(LifecycleTest, ExecutionOrderThenCreationOrder) {
    Make("first", "first", 0);
    Make("bow", "bow", -10);
    Make("second", "second", 0);
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"bow.Start", "first.Start", "second.Start", "bow.Update",
                                                "first.Update", "second.Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndFindSkipsMarkedAndInactive) {
    Recorder* a = Make("Target", "a");
    Step();
    Destroy(&a->gameObject());
    EXPECT_EQ(GameObject::Find("Target"), nullptr) << "a marked object is no longer found";
    // The count is used as a truth value: zero entries means that the hook has not run yet.
    EXPECT_FALSE(std::count(events.begin(), events.end(), "a.OnDestroy")) << "destroy waits for the end of the frame";
    events.clear();
    Step();
    // The list has no a.Update: a marked component is left out of the updates of the very frame
    // that removes it.
    EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));

    Recorder* b = Make("Hidden", "b");
    // Unlike a destroy mark, inactivity is reversible, so the same object is found again after
    // SetActive(true).
    b->gameObject().SetActive(false);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    b->gameObject().SetActive(true);
    EXPECT_EQ(GameObject::Find("Hidden"), &b->gameObject());
}

TEST_F(LifecycleTest, ChildrenAreDestroyedFirstAndWithTheirParent) {
    Recorder* parent = Make("P", "p");
    Recorder* child = Make("C", "c", 0, &parent->transform());
    // A Ref turns false when its object is deleted, so it can be tested after the Step; the raw
    // child pointer could not.
    Ref<GameObject> childRef(&child->gameObject());
    Step();
    events.clear();
    Destroy(&parent->gameObject());
    Step();
    // The child finishes both of its hooks before the parent gets its first. Deactivation goes the
    // other way, parent first.
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(childRef) << "the child was deleted with its parent";
}

// Reparenting in the frame a tree is marked for destroy. What was marked goes, wherever it has
// moved by the end of the frame; an object that joins a marked tree is marked as it joins and
// goes with it. Once marked, an object stays marked.
struct MoveCase {
    const char* name;
    // Gets the marked parent, its child, the child's own child and a live bystander; returns the
    // object whose fate is checked.
    GameObject* (*move)(GameObject* parent, GameObject* child, GameObject* grandchild, GameObject* bystander);
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// MoveCase. They run after the parent has been marked, and in the same frame.
const MoveCase kMoveCases[] = {
    {"ChildMovedToTheRoot",
     [](GameObject*, GameObject* c, GameObject*, GameObject*) {
         c->transform().SetParent(nullptr);
         return c;
     }},
    {"ChildMovedUnderALiveObject",
     [](GameObject*, GameObject* c, GameObject*, GameObject* b) {
         c->transform().SetParent(&b->transform());
         return c;
     }},
    {"GrandchildMovedUnderALiveObject",
     [](GameObject*, GameObject*, GameObject* gc, GameObject* b) {
         gc->transform().SetParent(&b->transform());
         return gc;
     }},
    {"LiveObjectMovedIn",
     [](GameObject* p, GameObject*, GameObject*, GameObject* b) {
         b->transform().SetParent(&p->transform());
         return b;
     }},
    {"LiveObjectMovedInAndOutAgain",
     [](GameObject* p, GameObject*, GameObject*, GameObject* b) {
         // Joining the marked tree marks the bystander at once; moving back out on the next line
         // does not take the mark away.
         b->transform().SetParent(&p->transform());
         b->transform().SetParent(nullptr);
         return b;
     }},
};

// GoogleTest finds this by argument type and prints the case name in failures; without it the
// struct would be shown as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// Adds a parameter to the existing fixture, so these tests keep Make(), Step() and the event log.
class MovedDuringDestroy : public LifecycleTest, public ::testing::WithParamInterface<MoveCase> {};

// Builds two trees, P > C > G and Holder > B, marks P and then applies the row's move. Whichever
// object was moved must be marked at once, be hidden from Find, get its two closing hooks exactly
// once and be deleted by the end of the frame.
TEST_P(MovedDuringDestroy, WhatWasMarkedOrJoinedGoesWithItsHooks) {
    Recorder* p = Make("P", "p");
    Recorder* c = Make("C", "c", 0, &p->transform());
    Recorder* gc = Make("G", "g", 0, &c->transform());
    Recorder* b = Make("B", "b");
    GameObject* bystanderParent = GameObject::Create("Holder");
    b->transform().SetParent(&bystanderParent->transform());
    Step();
    events.clear();

    Destroy(&p->gameObject());
    GameObject* moved = GetParam().move(&p->gameObject(), &c->gameObject(), &gc->gameObject(), &b->gameObject());
    // Copied now, because the Step below deletes the moved object and its Recorder.
    const std::string tag = moved->GetComponent<Recorder>()->tagName;
    Ref<GameObject> movedRef(moved);
    // Worked out before the Step for the same reason: in the rows that move the bystander, b no
    // longer exists afterwards.
    const bool bystanderMoved = moved == &b->gameObject();
    EXPECT_TRUE(moved->IsMarkedForDestroy());
    EXPECT_EQ(GameObject::Find(moved->name), nullptr) << "marked, so no longer found";
    Step();

    EXPECT_FALSE(movedRef) << "deleted at the end of the frame";
    EXPECT_EQ(std::count(events.begin(), events.end(), tag + ".OnDisable"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), tag + ".OnDestroy"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), tag + ".Update"), 0) << "a marked object is not updated";
    // Gives the position of an event in the log, or events.size() if it is absent; the counts
    // above have already shown that both hooks are there.
    auto at = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) - events.begin(); };
    EXPECT_LT(at(tag + ".OnDisable"), at(tag + ".OnDestroy"));
    // Five objects exist at first. P, C and G go in every row, which leaves B and Holder, 2; if B
    // joined the marked tree it goes too, which leaves 1.
    EXPECT_EQ(engine.world().liveObjectCount(), bystanderMoved ? 1u : 2u)
        << "only the holder (and the bystander when it was not moved in) remains";
    EXPECT_NE(GameObject::Find("Holder"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Moves, MovedDuringDestroy, ::testing::ValuesIn(kMoveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

// Every search sees the same objects: active, not marked for destroy, not still being built.
struct HiddenCase {
    const char* name;
    void (*hide)(GameObject* g);
};

const HiddenCase kHiddenCases[] = {
    {"Visible", [](GameObject*) {}},
    {"Marked", [](GameObject* g) { Destroy(g); }},
    {"Inactive", [](GameObject* g) { g->SetActive(false); }},
    {"UnderAnInactiveParent",
     [](GameObject* g) {
         // The parent is switched off before the object joins it, and the object's own active flag
         // is never touched, so this row hides it through its ancestor alone.
         GameObject* p = GameObject::Create("parent");
         p->SetActive(false);
         g->transform().SetParent(&p->transform());
     }},
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class EverySearch : public LifecycleTest, public ::testing::WithParamInterface<HiddenCase> {};

// Creates one object that matches every kind of search, hides it in the row's way and expects all
// five searches to agree. Single lookups give the object or null; list lookups give one entry or
// an empty list.
TEST_P(EverySearch, FindsTheSameObjects) {
    // The expectation hangs on the row's name, so "Visible" here and in the table must stay the
    // same.
    const bool visible = std::string(GetParam().name) == "Visible";
    Recorder* r = Make("Sought", "s");
    GameObject* g = &r->gameObject();
    g->tag = "Quarry";
    GetParam().hide(g);
    // A twin still being built by a loader is never found.
    GameObject* building = engine.world().CreateObject("Sought", 0, true);
    building->tag = "Quarry";
    building->AddComponent<Recorder>();

    GameObject* expected = visible ? g : nullptr;
    EXPECT_EQ(GameObject::Find("Sought"), expected);
    EXPECT_EQ(GameObject::FindWithTag("Quarry"), expected);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Quarry"), visible ? std::vector<GameObject*>{g} : std::vector<GameObject*>{});
    EXPECT_EQ(GameObject::FindObjectOfType<Recorder>(), visible ? r : nullptr);
    EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>(), visible ? std::vector<Recorder*>{r} : std::vector<Recorder*>{});
    // Ends the building state. In the hidden rows the twin is then the one object that Find can
    // return, so the last check shows that it has become visible.
    engine.world().Awaken(building);
    EXPECT_NE(GameObject::Find("Sought"), nullptr) << "found once awake";
}

INSTANTIATE_TEST_SUITE_P(States, EverySearch, ::testing::ValuesIn(kHiddenCases),
                         [](const ::testing::TestParamInfo<HiddenCase>& i) { return std::string(i.param.name); });

// A child created under a tree already marked is marked with it and never wakes.
TEST_F(LifecycleTest, ObjectCreatedUnderAMarkedTreeGoesWithItWithoutWaking) {
    Recorder* p = Make("P", "p");
    Step();
    Destroy(&p->gameObject());
    events.clear();
    // Make() still adds a Recorder to the marked object. If it woke, the log would hold "r.Awake",
    // since the tag is not yet set at that point.
    Recorder* late = Make("Late", "late", 0, &p->transform());
    Ref<GameObject> lateRef(&late->gameObject());
    EXPECT_TRUE(late->gameObject().IsMarkedForDestroy());
    Step();
    EXPECT_FALSE(lateRef);
    EXPECT_EQ(events, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

// Components run by execution order, then the creation order of their objects, then the order
// they were added: a component added later to an older object runs before a newer object's.
TEST_F(LifecycleTest, LateComponentsJoinTheOrderOfTheirObject) {
    Recorder* a = Make("A", "a");
    Recorder* b = Make("B", "b");
    Step();
    auto add = [](GameObject& g, const char* tag, int order) {
        auto* r = g.AddComponent<Recorder>();
        r->tagName = tag;
        r->order = order;
    };
    add(a->gameObject(), "a2", 0);
    add(b->gameObject(), "b-first", -5);
    add(a->gameObject(), "a3", 0);
    // Drops the Awake and OnEnable entries that the three additions logged under the default tag.
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"b-first.Start", "a2.Start", "a3.Start", "b-first.Update",
                                                "a.Update", "a2.Update", "a3.Update", "b.Update"}));
    // Removing one keeps the others in place; a newcomer still finds its slot.
    Destroy(a);  // the first component of A alone
    // Lets the frame end so that the component is really removed before the next one is inserted;
    // a must not be used after this.
    Step();
    add(b->gameObject(), "b2", 0);
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"b2.Start", "b-first.Update", "a2.Update", "a3.Update",
                                                "b.Update", "b2.Update"}));
}

TEST_F(LifecycleTest, DeactivationStopsUpdateAndCallsOnDisableOnTheSubtree) {
    Recorder* parent = Make("P", "p");
    Recorder* child = Make("C", "c", 0, &parent->transform());
    Step();
    events.clear();
    parent->gameObject().SetActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    events.clear();
    Step();
    EXPECT_TRUE(events.empty());
    parent->gameObject().SetActive(true);
    Step();
    // Reactivation repeats OnEnable, parent first, but neither Awake nor Start, which run once in
    // a component's life.
    EXPECT_EQ(events, (std::vector<std::string>{"p.OnEnable", "c.OnEnable", "p.Update", "c.Update"}));
    (void)child;
}

TEST_F(LifecycleTest, ComponentAddedToInactiveObjectAwakesOnFirstActivation) {
    GameObject* g = GameObject::Create("Late");
    // Deactivated before the component is added, so Awake is held back. By the time it runs the
    // tag is set, and the log says "late.Awake" rather than "r.Awake".
    g->SetActive(false);
    auto* r = g->AddComponent<Recorder>();
    r->tagName = "late";
    EXPECT_TRUE(events.empty());
    g->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentDoesNotStartUntilEnabled) {
    Recorder* a = Make("A", "a");
    a->SetEnabled(false);
    // Drops the creation hooks and the OnDisable that SetEnabled(false) caused, leaving the two
    // frames to be checked for silence.
    events.clear();
    Step(2);
    EXPECT_TRUE(events.empty());
    a->SetEnabled(true);
    Step();
    // The second OnEnable comes from SetEnabled(true) and precedes Start, which was still owed
    // from creation.
    EXPECT_EQ(events, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update"}));
}

// A persistent controller: the first copy publishes itself; a later copy that arrives with another
// scene destroys its own object and does nothing else.
class Singleton : public Component {
public:
    // Static, so it outlives a scene and even an Engine; it is reset by OnDestroy of the component
    // it points to.
    static Singleton* _instance;
    void Start() override {
        if (_instance && _instance != this) {
            Destroy(&gameObject());
            return;
        }
        _instance = this;
        DontDestroyOnLoad(&gameObject());
    }
    void OnDestroy() override {
        // The comparison matters when a later copy destroys itself: its OnDestroy must not clear
        // the pointer to the first one, which is still alive.
        if (_instance == this) _instance = nullptr;
    }
};
Singleton* Singleton::_instance = nullptr;

// Stands in for a real scene loader. Step() reports completion on its third call, with progress
// going 1/3, 2/3, 1, and the name "missing" makes the job count as failed from the start.
class TestSceneJob : public SceneLoadJob {
public:
    explicit TestSceneJob(std::string name) : name_(std::move(name)) {}
    bool Step() override { return ++steps_ >= 3; }
    float Progress() const override { return steps_ / 3.0f; }
    bool Failed() const override { return name_ == "missing"; }
    std::string Error() const override { return "no such scene"; }
    void Activate(int handle) override {
        (void)handle;
        // The scene name is part of the object names, so a test can tell which scene an object
        // came from.
        GameObject::Create("Manager-" + name_)->AddComponent<Singleton>();
        GameObject::Create("Scenery-" + name_);
    }

private:
    std::string name_;
    int steps_ = 0;
};

TEST_F(LifecycleTest, PersistentObjectSurvivesSceneLoadsAndLaterCopyDestroysItself) {
    engine.scenes().SetJobFactory([](const std::string& n) { return std::make_unique<TestSceneJob>(n); });
    ASSERT_TRUE(engine.scenes().LoadNow("Home"));
    Step();
    Singleton* first = Singleton::_instance;
    ASSERT_NE(first, nullptr);
    SceneManager::LoadScene("Map");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home") << "the change waits for the end of the frame";
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Map");
    EXPECT_EQ(GameObject::Find("Scenery-Home"), nullptr);
    EXPECT_NE(GameObject::Find("Manager-Home"), nullptr) << "the persistent object survived";
    // The copy from Map is created as that scene activates, at the end of a frame, so it needs a
    // further frame for its Start, where it destroys itself.
    Step(2);
    EXPECT_EQ(Singleton::_instance, first);
    EXPECT_EQ(GameObject::Find("Manager-Map"), nullptr) << "the later copy destroyed itself";
    EXPECT_NE(GameObject::Find("Scenery-Map"), nullptr);

    // No scene change removes the persistent object, so it is destroyed by hand to check that the
    // pointer is cleared.
    Destroy(&first->gameObject());
    Step();
    EXPECT_EQ(Singleton::_instance, nullptr) << "OnDestroy cleared the instance pointer";
}

TEST_F(LifecycleTest, BackgroundLoadReportsGrowingProgressThenActivates) {
    engine.scenes().SetJobFactory([](const std::string& n) { return std::make_unique<TestSceneJob>(n); });
    auto op = SceneManager::LoadSceneAsync("Level");
    std::vector<float> seen;
    // The limit of ten frames turns a load that never ends into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        Step();
        seen.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_GE(seen.size(), 3u) << "the load spread over several frames";
    // Strictly greater: each frame of the load must move the progress on, not merely keep it from
    // falling.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");

    auto bad = SceneManager::LoadSceneAsync("missing");
    for (int i = 0; i < 10 && !bad->isDone; ++i) Step();
    EXPECT_TRUE(bad->failed);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level") << "a failed load keeps the old scene";
}

TEST(TransformTest, ReparentingKeepsWorldPoseAndAxesFollowRotation) {
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child");
    child->transform().SetPosition({10, 0, 5});
    // The world position (10, 0, 5) must survive. Relative to a parent at (10, 0, 0) with yaw 90
    // and scale 2, that is a local position of (-2.5, 0, 0), and a local scale of 0.5 keeps the
    // world scale at 1.
    child->transform().SetParent(&parent->transform());
    glm::vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    EXPECT_NEAR(child->transform().lossyScale().x, 1, 1e-4);
    // Yaw 90 turns forward (+Z) to +X.
    glm::vec3 f = parent->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    // Moving the parent carries the child.
    parent->transform().SetPosition({0, 0, 0});
    // The child stood 5 along Z from its parent, so with the parent at the origin it is at (0, 0,
    // 5) and its x falls from 10 to 0.
    EXPECT_NEAR(child->transform().position().x, 0, 1e-4);
    // Euler round trip in degrees, pitch then yaw.
    child->transform().SetParent(nullptr);
    child->transform().SetEulerAngles({20, 30, 0});
    glm::vec3 e = child->transform().eulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3);
    EXPECT_NEAR(e.y, 30, 1e-3);
    child->transform().SetEulerAngles({-10, 350, 0});
    e = child->transform().eulerAngles();
    // A negative pitch comes back wrapped by a full turn: -10 is read as 350.
    EXPECT_NEAR(e.x, 350, 1e-3);
    EXPECT_NEAR(e.y, 350, 1e-3);
}

}  // namespace
