// The order of one frame, as the game relies on it: Start, physics, Update, routines and
// repeating calls, animation, render, end-of-frame routines, destruction, then the scene change.
// A test system and a few components write each phase to one trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

namespace {

std::vector<std::string> trace;

void Note(const std::string& what) {
    std::string line = "f";
    line += std::to_string(engine::Time::frameCount());
    line += ' ';
    line += what;
    trace.push_back(std::move(line));
}

class PhaseSystem : public engine::System {
public:
    void OnInput() override { Note("input"); }
    void OnPhysics(float) override { Note("physics"); }
    void OnAnimate(float) override { Note("animate"); }
    void OnRender() override { Note("render"); }
    void OnEndFrame() override { Note("end frame"); }
};

struct Doomed : engine::Component {
    std::string label;
    void OnDestroy() override { Note(label + " destroyed"); }
};

struct Newcomer : engine::Component {
    void Awake() override { Note("new scene awake"); }
};

// Frame 1 starts a routine that waits for the end of the frame and a repeating call; frame 2
// destroys one object and asks for another scene.
struct Probe : engine::Component {
    engine::GameObject* victim = nullptr;
    void Start() override { Note("start"); }
    void Update() override {
        Note("update");
        if (engine::Time::frameCount() == 1) {
            StartRoutine(Sequence());
            InvokeRepeating("tick", 0.0f, 1.0f / 60.0f, [] { Note("repeating call"); });
        }
        if (engine::Time::frameCount() == 2) {
            engine::Destroy(victim);
            engine::SceneManager::LoadScene("Next");
        }
    }
    engine::Routine Sequence() {
        Note("routine runs inside StartRoutine");
        co_await engine::EndOfFrame();
        Note("end-of-frame routine");
        co_await engine::NextFrame();
        Note("next-frame routine");
    }
};

class NextSceneJob : public engine::SceneLoadJob {
public:
    bool Step() override { return true; }
    float Progress() const override { return 1; }
    bool Failed() const override { return false; }
    std::string Error() const override { return ""; }
    void Activate(int handle) override {
        engine::GameObject* go = engine::Engine::Get().world().CreateObject("Arrival", handle);
        go->AddComponent<Newcomer>();
    }
};

TEST(FrameOrder, PhasesInterleaveInTheContractedOrder) {
    trace.clear();
    engine::Engine e;
    e.AddSystem(std::make_unique<PhaseSystem>());
    e.scenes().SetJobFactory([](const std::string&) { return std::make_unique<NextSceneJob>(); });

    engine::GameObject* probeObj = engine::GameObject::Create("Probe");
    engine::DontDestroyOnLoad(probeObj);  // it watches across the scene change
    engine::GameObject* victim = engine::GameObject::Create("Victim");
    victim->AddComponent<Doomed>()->label = "marked object";
    engine::GameObject::Create("Scenery")->AddComponent<Doomed>()->label = "old scene object";
    probeObj->AddComponent<Probe>()->victim = victim;

    e.Frame(1.0f / 60.0f);
    e.Frame(1.0f / 60.0f);
    e.Frame(1.0f / 60.0f);

    const std::vector<std::string> want = {
        "f1 input",
        "f1 start",
        "f1 physics",
        "f1 update",
        "f1 routine runs inside StartRoutine",
        "f1 repeating call",  // a first delay of 0: the next invocation point, this frame
        "f1 animate",
        "f1 render",
        "f1 end-of-frame routine",
        "f1 end frame",
        "f2 input",
        "f2 physics",
        "f2 update",
        "f2 next-frame routine",
        "f2 repeating call",
        "f2 animate",
        "f2 render",
        "f2 marked object destroyed",  // destruction first...
        "f2 old scene object destroyed",  // ...then the scene change
        "f2 new scene awake",
        "f2 end frame",
        "f3 input",
        "f3 physics",
        "f3 update",
        "f3 repeating call",
        "f3 animate",
        "f3 render",
        "f3 end frame",
    };
    EXPECT_EQ(trace, want);
}

}  // namespace
