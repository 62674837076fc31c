// Every wait measures from the engine's one clock at the moment it is awaited, wherever the game
// awaits it: in Start, in Update, in a trigger contact, in a button click or inside a routine.
// The contact and the click come from the real physics and UI modules.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Install.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Install.h"
#include "engine/ui/RectTransform.h"

namespace {
using namespace engine;

enum class Awaited { Wait, NextFrame, EndOfFrame, WaitUntil };
enum class Place { Start, Update, Trigger, Click, Routine };

// Remembers the last frame that was rendered, so an end-of-frame resume can tell it came after.
class RenderMark : public System {
public:
    uint64_t lastRendered = 0;
    void OnRender() override { lastRendered = Time::frameCount(); }
};

// Asks for one wait (and, beside it, an Invoke(0.5) as the reference) from the place it is told.
class Asker : public Component {
public:
    Awaited kind = Awaited::Wait;
    Place place = Place::Start;
    RenderMark* render = nullptr;
    uint64_t askedAt = 0, resumedAt = 0, renderedBeforeResume = 0, invokedAt = 0;

    void Ask() {
        if (askedAt) return;
        askedAt = Time::frameCount();
        StartRoutine(AwaitOnce());
        Invoke("reference", 0.5f, [this] { invokedAt = Time::frameCount(); });
    }
    void Start() override {
        if (place == Place::Start) Ask();
        if (place == Place::Routine) StartRoutine(AskAfterAFrame());
    }
    void Update() override {
        if (place == Place::Update && Time::frameCount() >= 2) Ask();
    }
    void OnTriggerEnter(Collider&) override {
        if (place == Place::Trigger) Ask();
    }

private:
    Routine AwaitOnce() {
        switch (kind) {
            case Awaited::Wait: co_await engine::Wait(0.5f); break;
            case Awaited::NextFrame: co_await engine::NextFrame(); break;
            case Awaited::EndOfFrame: co_await engine::EndOfFrame(); break;
            case Awaited::WaitUntil: co_await engine::WaitUntil([] { return true; }); break;
        }
        resumedAt = Time::frameCount();
        renderedBeforeResume = render->lastRendered;
    }
    Routine AskAfterAFrame() {
        co_await engine::NextFrame();
        Ask();
    }
};

struct ClockCase {
    Awaited kind;
    Place place;
};

std::string Name(const ClockCase& c) {
    static const char* kinds[] = {"Wait", "NextFrame", "EndOfFrame", "WaitUntil"};
    static const char* places[] = {"InStart", "InUpdate", "InTrigger", "InClick", "InRoutine"};
    return std::string(kinds[int(c.kind)]) + places[int(c.place)];
}
std::string CaseName(const ::testing::TestParamInfo<ClockCase>& info) { return Name(info.param); }
void PrintTo(const ClockCase& c, std::ostream* os) { *os << Name(c); }

class WaitsReadTheEngineClock : public ::testing::TestWithParam<ClockCase> {
protected:
    void SetUp() override {
        EngineConfig cfg;
        cfg.headless = true;
        InstallPhysics(engine_, cfg);
        InstallUi(engine_, cfg);
        render_ = engine_.AddSystem(std::make_unique<RenderMark>());
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine_.Frame(1.0f / 60.0f);
    }

    // A trigger box the asker sits on, and a body that reaches it some frames in.
    void BuildContact(GameObject* askerObject) {
        askerObject->AddComponent<BoxCollider>()->isTrigger = true;
        GameObject* dart = GameObject::Create("dart");
        dart->transform().SetPosition({0, 0, -2});
        dart->AddComponent<BoxCollider>()->size = glm::vec3(0.1f);
        auto* body = dart->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->SetVelocity({0, 0, 8});
    }

    // A full-screen button whose click asks.
    void BuildButton(Asker* asker) {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("button", &canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = {400, 400};
        go->AddComponent<Image>();
        go->AddComponent<Button>()->onClick.AddListener([asker] { asker->Ask(); });
    }

    Engine engine_;
    RenderMark* render_ = nullptr;
};

TEST_P(WaitsReadTheEngineClock, ResumesCountedFromTheFrameItWasAwaited) {
    const ClockCase c = GetParam();
    GameObject* g = GameObject::Create("asker");
    auto* asker = g->AddComponent<Asker>();
    asker->kind = c.kind;
    asker->place = c.place;
    asker->render = render_;
    if (c.place == Place::Trigger) BuildContact(g);
    if (c.place == Place::Click) BuildButton(asker);

    Step(3);
    if (c.place == Place::Click) {
        const glm::vec2 centre(640, 360);
        engine_.input().PointerDown(0, centre);
        Step();
        engine_.input().PointerUp(0, centre);
    }
    Step(60);
    ASSERT_NE(asker->askedAt, 0u) << "the place never asked";
    ASSERT_NE(asker->resumedAt, 0u) << "the wait never ended";

    // At 60 Hz half a second is 30 frames, for a wait as for the Invoke asked beside it.
    EXPECT_EQ(asker->invokedAt, asker->askedAt + 30);
    switch (c.kind) {
        case Awaited::Wait:
            EXPECT_EQ(asker->resumedAt, asker->askedAt + 30);
            EXPECT_EQ(asker->resumedAt, asker->invokedAt);
            break;
        case Awaited::NextFrame:
        case Awaited::WaitUntil:  // the condition already holds: still never the same frame
            EXPECT_EQ(asker->resumedAt, asker->askedAt + 1);
            break;
        case Awaited::EndOfFrame:
            EXPECT_EQ(asker->resumedAt, asker->askedAt) << "the end of the frame it was asked in";
            EXPECT_EQ(asker->renderedBeforeResume, asker->askedAt) << "after that frame's render";
            break;
    }
}

std::vector<ClockCase> AllCases() {
    std::vector<ClockCase> out;
    for (Awaited k : {Awaited::Wait, Awaited::NextFrame, Awaited::EndOfFrame, Awaited::WaitUntil})
        for (Place p : {Place::Start, Place::Update, Place::Trigger, Place::Click, Place::Routine})
            out.push_back({k, p});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, WaitsReadTheEngineClock, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
