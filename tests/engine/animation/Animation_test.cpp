// Animation clips: how tracks interpolate between keys, how clips run on the engine clock (once,
// loop, ping-pong, switching, stopping), child paths, UI colour and alpha, and clips read from
// template files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <unistd.h>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Install.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Install.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "support/CaseName.h"

using namespace engine;

namespace {

// --- interpolation between keys

struct SampleCase {
    // Doubles as the test's name, through CaseName, and as the failure message, so each row needs
    // its own wording: gtest rejects two cases of one suite that share a name.
    const char* what;
    AnimationInterpolation mode;
    // Rows list their keys in ascending time; the times need not start at 0 or be evenly spaced.
    std::vector<std::pair<float, float>> keys;  // time, x
    float time;
    // The x value alone. The test derives the y it wants by doubling this.
    float expected;
};
// gtest finds this by argument-dependent lookup and prints the description when a case fails;
// without it the report would show the struct as raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.what; }

class TrackSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampleTest, ValueBetweenKeys) {
    const auto& c = GetParam();
    AnimationTrack t;
    t.property = AnimationProperty::Position;
    t.interpolation = c.mode;
    // Doubling x for y works as a check in all three modes, because scaling every key value by two
    // scales the slopes and the result by two as well. A mode that treated the components
    // differently would break the second expectation.
    for (auto [time, x] : c.keys) t.keys.push_back({time, glm::vec4(x, 2 * x, 0, 0)});
    glm::vec4 v = t.Evaluate(c.time);
    EXPECT_NEAR(v.x, c.expected, 1e-5) << c.what;
    EXPECT_NEAR(v.y, 2 * c.expected, 1e-5) << c.what << " (every component follows)";
}

// One-letter names keep each table row on a single line.
constexpr auto L = AnimationInterpolation::Linear;
constexpr auto S = AnimationInterpolation::Smooth;
constexpr auto P = AnimationInterpolation::Step;

INSTANTIATE_TEST_SUITE_P(
    Table, TrackSampleTest,
    ::testing::Values(
        SampleCase{"linear, a quarter of the way", L, {{0, 0}, {2, 10}}, 0.5f, 2.5f},
        SampleCase{"linear, half way", L, {{0, 0}, {2, 10}}, 1.0f, 5.0f},
        SampleCase{"linear, uneven keys, second segment", L, {{0, 0}, {1, 10}, {3, 0}}, 2.5f, 2.5f},
        SampleCase{"before the first key holds the first value", L, {{1, 4}, {2, 8}}, 0.5f, 4.0f},
        SampleCase{"after the last key holds the last value", S, {{0, 4}, {2, 8}}, 5.0f, 8.0f},
        SampleCase{"on a key exactly", S, {{0, 0}, {1, 10}, {2, 0}}, 1.0f, 10.0f},
        // Two keys: a smooth step, 3s^2 - 2s^3 with s = 0.25 -> 0.15625.
        SampleCase{"smooth, two keys, a quarter", S, {{0, 0}, {2, 10}}, 0.5f, 1.5625f},
        SampleCase{"smooth, two keys, half way", S, {{0, 0}, {2, 10}}, 1.0f, 5.0f},
        // Three keys in a line: slope 0 at the start, 10/s through the middle key. Hermite at
        // s = 0.5: 0.5*0 + 0.125*0 + 0.5*10 - 0.125*10 = 3.75.
        SampleCase{"smooth, eases out of the first key", S, {{0, 0}, {1, 10}, {2, 20}}, 0.5f, 3.75f},
        SampleCase{"smooth, eases into the last key", S, {{0, 0}, {1, 10}, {2, 20}}, 1.5f, 16.25f},
        // A hold between two equal keys stays flat (no bulge from the slopes around it), and a
        // turn at a key does not swing past it.
        SampleCase{"smooth, equal keys hold", S, {{0, 0}, {1, 1}, {2, 1}, {3, 0}}, 1.5f, 1.0f},
        SampleCase{"smooth, no overshoot past a peak", S, {{0, 0}, {1, 10}, {2, 0}}, 1.2f, 8.96f},
        // Uneven segments in one direction: slopes 10 (left, 1 s) and 2 (right, 2 s), weighted
        // 5 and 4, give 9 / (5/10 + 4/2) = 3.6 at the middle key; Hermite at s = 0.5 of the
        // first segment: 0.5 * 10 - 0.125 * 3.6.
        SampleCase{"smooth, uneven segments", S, {{0, 0}, {1, 10}, {3, 14}}, 0.5f, 4.55f},
        SampleCase{"step holds until the next key", P, {{0, 0}, {1, 10}}, 0.99f, 0.0f},
        SampleCase{"step takes the key at its time", P, {{0, 0}, {1, 10}}, 1.0f, 10.0f},
        SampleCase{"one key is constant", S, {{0.5f, 3}}, 0.2f, 3.0f}),
    [](const auto& info) { return qf::CaseName(info.param.what); });

// Both tracks are sampled half way, but the key values mean different things: a quaternion key is
// an orientation, so only the arc between two of them counts, while Euler keys are plain angles
// and keep whole turns.
TEST(TrackRotation, QuaternionsTakeTheShortArcAndEulerTracksTurnAllTheWay) {
    AnimationTrack q;
    q.property = AnimationProperty::Rotation;
    glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Rotation keys hold the quaternion as x, y, z, w, so the identity is written {0, 0, 0, 1}.
    q.keys = {{0, {0, 0, 0, 1}}, {1, {quarter.x, quarter.y, quarter.z, quarter.w}}};
    glm::vec4 v = q.Evaluate(0.5f);
    // glm's quaternion constructor takes w first, unlike the key layout, hence the reordering.
    glm::quat half(v.w, v.x, v.y, v.z);
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3);
    // Mixing the two quaternions component by component without normalising would give a length of
    // about 0.924 here, so this catches a missing normalisation that the angle alone might hide.
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-5);

    AnimationTrack e;
    e.property = AnimationProperty::Euler;
    e.keys = {{0, {0, 0, 0, 0}}, {1, {0, 360, 0, 0}}};
    // 0 and 360 degrees are the same orientation, so a track that went through quaternions would
    // not turn at all; interpolating the angles passes through 180.
    EXPECT_NEAR(e.Evaluate(0.5f).y, 180.0f, 1e-3);
}

// --- clips on the engine clock

constexpr float kDt = 0.05f;

// Gives each test an engine with tweens and animation installed and one object carrying an
// Animation. Tests add their own clips and move time only through Run, so results depend on the
// frame count and not on the wall clock.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log capture outlives a single test, and some tests search or count its lines, so it
        // has to start empty.
        Log::ClearCapture();
        EngineConfig cfg;
        cfg.headless = true;
        InstallTween(engine, cfg);
        InstallAnimation(engine, cfg);
        obj = GameObject::Create("Main Camera");
        anim = obj->AddComponent<Animation>();
    }
    void Run(float seconds) {
        // Rounded rather than truncated, because a float quotient such as 0.45 / 0.05 can land
        // just under 9 and would lose a frame.
        int frames = int(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }
    // Builds a two-key position clip from the origin to `to`. It leaves the interpolation at its
    // default, and the tests expect positions proportional to time (0.25 of the way at a quarter
    // of the length), so they rely on that default being linear. An empty path means the animated
    // object itself.
    static std::shared_ptr<AnimationClip> Move(const std::string& name, glm::vec3 to, float seconds,
                                               AnimationWrap wrap = AnimationWrap::Once, const std::string& path = "") {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        c->wrap = wrap;
        c->AddTrack(AnimationProperty::Position, path).keys = {{0, glm::vec4(0)}, {seconds, glm::vec4(to, 0)}};
        return c;
    }
    glm::vec3 Pos() const { return obj->transform().localPosition(); }

    // Declared first, so it is constructed before and destroyed after the members below. The two
    // raw pointers are filled in by SetUp and the fixture never deletes them.
    Engine engine;
    GameObject* obj = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, OnceClipEndsOnItsExactEndPoseAndStopsPlaying) {
    anim->AddClip(Move("levestart", {3, 4, 5}, 1.0f));
    ASSERT_TRUE(anim->Play("levestart"));
    EXPECT_TRUE(anim->isPlaying());
    // No frame has run yet, so Play itself has to sample the clip at time 0.
    EXPECT_EQ(Pos(), glm::vec3(0));  // the start pose shows at once

    Run(0.5f);
    // Ten frames make 0.5 s of a 1 s clip: 3 * 0.5 = 1.5.
    EXPECT_NEAR(Pos().x, 1.5f, 1e-4);
    EXPECT_TRUE(anim->isPlaying());
    // Brings the total to 0.95 s, one frame short of the end, to show that the clip does not
    // finish early.
    Run(0.45f);
    EXPECT_TRUE(anim->isPlaying());
    Run(0.1f);  // past the end mid-frame
    EXPECT_FALSE(anim->isPlaying());
    // Compared exactly, not with a tolerance: the final pose has to be the last key's value even
    // though the frames ran beyond it.
    EXPECT_EQ(Pos(), glm::vec3(3, 4, 5));

    // A stopped clip no longer writes: the bow may now move the object freely.
    obj->transform().SetLocalPosition({9, 9, 9});
    // If the finished clip still held its last pose, these four frames would pull the object back
    // to (3, 4, 5).
    Run(0.2f);
    EXPECT_EQ(Pos(), glm::vec3(9, 9, 9));
}

TEST_F(AnimationTest, LoopAndPingPongWrapAndKeepPlaying) {
    anim->AddClip(Move("loop", {1, 0, 0}, 1.0f, AnimationWrap::Loop));
    anim->AddClip(Move("pingpong", {1, 0, 0}, 1.0f, AnimationWrap::PingPong));
    anim->Play("loop");
    Run(2.25f);
    EXPECT_TRUE(anim->isPlaying());
    // 2.25 s is two full passes and a quarter of the third, so the position is that of 0.25 s.
    EXPECT_NEAR(Pos().x, 0.25f, 1e-4);

    // Playing another clip by name replaces the looping one and starts from time 0; carried-over
    // time would give a different position below.
    anim->Play("pingpong");
    Run(1.25f);
    EXPECT_TRUE(anim->isPlaying());
    // The second pass runs backwards: 1.25 s folds to 2 - 1.25 = 0.75.
    EXPECT_NEAR(Pos().x, 0.75f, 1e-4);  // on the way back
}

TEST_F(AnimationTest, PlayByNameSwitchesClipsAndStopByNameOnlyStopsThatClip) {
    anim->AddClip(Move("BowAnim", {10, 0, 0}, 1.0f));
    auto lift = std::make_shared<AnimationClip>();
    lift->name = "lift";
    // This clip drives scale only, so any further change of position after the switch could come
    // only from the clip that was switched off.
    lift->AddTrack(AnimationProperty::Scale).keys = {{0, glm::vec4(1)}, {1, glm::vec4(2)}};
    anim->AddClip(lift);

    anim->Play("BowAnim");
    Run(0.5f);
    anim->Play("lift");
    EXPECT_TRUE(anim->IsPlaying("lift"));
    EXPECT_FALSE(anim->IsPlaying("BowAnim"));
    Run(0.5f);
    EXPECT_NEAR(Pos().x, 5.0f, 1e-4);  // left where BowAnim was switched off
    // Half way from 1 to 2, counted from the moment of the switch.
    EXPECT_NEAR(obj->transform().localScale().x, 1.5f, 1e-4);

    anim->Play("lift");  // already playing: goes on rather than rewinding
    EXPECT_NEAR(anim->time(), 0.5f, 1e-4);

    // Naming a clip that is not the current one has no effect, so the clip in progress survives.
    anim->Stop("BowAnim");
    EXPECT_TRUE(anim->isPlaying());
    anim->Stop("lift");
    EXPECT_FALSE(anim->isPlaying());

    // An unknown name is reported through both the return value and the log, and does not throw.
    EXPECT_FALSE(anim->Play("noSuchClip"));
    EXPECT_TRUE(Log::Contains("has no clip \"noSuchClip\""));
}

TEST_F(AnimationTest, StopThenPlayStartsOverAndAClipSetInCodePlays) {
    anim->AddClip(Move("target", {4, 0, 0}, 1.0f, AnimationWrap::Loop));
    // With no name given, Play picks the default clip, here the only one that was added.
    anim->Play();
    Run(0.5f);
    anim->Stop();
    Run(0.5f);
    // 0.5 s of a 1 s clip moving to 4 gives 2. The half second after Stop adds nothing, and Stop
    // does not return the object to the start pose.
    EXPECT_NEAR(Pos().x, 2.0f, 1e-4);  // held while stopped
    anim->Play();
    // Rewound, and the start pose written at once, in contrast to Play on a clip that is still
    // running, which carries on.
    EXPECT_NEAR(Pos().x, 0.0f, 1e-4);

    // The camera gets its level-start clip in code, then plays it.
    anim->clip = Move("flight", {0, 0, -8}, 0.5f);
    // The previous clip is still looping at this point, so it is stopped first; the Play that
    // follows then starts the clip now held in the field. That clip was never passed to AddClip.
    anim->Stop();
    anim->Play();
    EXPECT_TRUE(anim->IsPlaying("flight"));
    // Twelve frames, 0.6 s, run past the 0.5 s clip, so the exact end pose is due.
    Run(0.6f);
    EXPECT_EQ(Pos(), glm::vec3(0, 0, -8));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, ClipMovesANamedChildAndLeavesTheRootAlone) {
    GameObject* arm = GameObject::Create("Arm", &obj->transform());
    GameObject* hand = GameObject::Create("Hand", &arm->transform());
    // Paths are slash-separated child names, relative to the object that carries the Animation.
    auto c = Move("wave", {0, 2, 0}, 1.0f, AnimationWrap::Once, "Arm/Hand");
    // A track whose target does not exist must not keep the clip's other tracks from playing.
    c->AddTrack(AnimationProperty::Scale, "Arm/Missing").keys = {{0, glm::vec4(1)}, {1, glm::vec4(3)}};
    anim->AddClip(c);
    anim->Play();
    Run(0.5f);
    // The clip writes the child's local position, 2 * 0.5 = 1, and neither the parent nor the root
    // moves.
    EXPECT_NEAR(hand->transform().localPosition().y, 1.0f, 1e-4);
    EXPECT_EQ(arm->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(Pos(), glm::vec3(0));
    Run(0.6f);
    // The missing child is reported once, not every frame.
    int reports = 0;
    // Counted line by line because Log::Contains would also be true if the message came back on
    // each of the 22 frames.
    for (const auto& line : Log::Lines())
        if (line.find("no child \"Arm/Missing\"") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(AnimationTest, ColourAndAlphaOfAnImage) {
    GameObject* panel = GameObject::Create("Panel", &obj->transform());
    auto* image = panel->AddComponent<Image>();
    GameObject* label = GameObject::Create("Label", &obj->transform());
    auto* labelImage = label->AddComponent<Image>();
    // Three different channel values, so an alpha track that also wrote red, green or blue would
    // show up.
    labelImage->color = Color(0.2f, 0.4f, 0.6f, 1.0f);

    auto c = std::make_shared<AnimationClip>();
    c->name = "fade";
    // Colour keys hold red, green, blue and alpha in that order. A quarter of the way from (1, 0,
    // 0, 0) to (0, 0, 1, 1) is (0.75, 0, 0.25, 0.25).
    c->AddTrack(AnimationProperty::Color, "Panel").keys = {{0, {1, 0, 0, 0}}, {1, {0, 0, 1, 1}}};
    // A track with a single value keeps it in the first component; the other three are filler.
    c->AddTrack(AnimationProperty::Alpha, "Label").keys = {{0, {1, 0, 0, 0}}, {1, {0, 0, 0, 0}}};
    anim->AddClip(c);
    anim->Play();
    Run(0.25f);
    EXPECT_NEAR(image->color.r, 0.75f, 1e-4);
    EXPECT_NEAR(image->color.b, 0.25f, 1e-4);
    EXPECT_NEAR(image->color.a, 0.25f, 1e-4);
    EXPECT_NEAR(labelImage->color.a, 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(labelImage->color.g, 0.4f);  // alpha leaves the colour alone
    // 1.25 s in total, past the end, so both final values are compared exactly.
    Run(1.0f);
    EXPECT_EQ(image->color, Color(0, 0, 1, 1));
    EXPECT_EQ(labelImage->color.a, 0.0f);
}

TEST_F(AnimationTest, PlayingClipWritesAfterATweenOnTheSameProperty) {
    // Ten seconds long, so the clip's position stays tiny while the tween heads for 50 and the two
    // cannot be confused.
    anim->AddClip(Move("hold", {1, 1, 1}, 10.0f));
    anim->Play();
    DOLocalMove(obj->transform(), {50, 50, 50}, 0.5f);
    Run(0.2f);
    // 1 * 0.2 / 10 = 0.02. Both write the position in the same frame, and the value left at the
    // end of it is the clip's.
    EXPECT_NEAR(Pos().x, 0.02f, 1e-4);  // the clip's value at 0.2 s, not the tween's
}

TEST_F(AnimationTest, DisabledAnimationHoldsAndActivationKeysSwitchChildren) {
    GameObject* star = GameObject::Create("Star", &obj->transform());
    auto c = Move("blink", {2, 0, 0}, 1.0f);
    // Activation is read from the first component: 0 switches the child off and 1 switches it on,
    // here at 0.5 s.
    c->AddTrack(AnimationProperty::Active, "Star").keys = {{0, {0, 0, 0, 0}}, {0.5f, {1, 0, 0, 0}}};
    anim->AddClip(c);
    anim->Play();
    // The key at time 0 takes effect as soon as Play is called.
    EXPECT_FALSE(star->activeSelf());
    Run(0.25f);
    anim->SetEnabled(false);
    Run(0.5f);
    // Still the value at 0.25 s, 2 * 0.25 = 0.5. Had time run on while disabled, it would stand at
    // 0.75 s and the child would be on.
    EXPECT_NEAR(Pos().x, 0.5f, 1e-4);
    EXPECT_FALSE(star->activeSelf());
    anim->SetEnabled(true);
    Run(0.5f);
    EXPECT_TRUE(star->activeSelf());
    // Resumes where it was held: 0.25 + 0.5 = 0.75 s, so x is 1.5 and the activation key at 0.5 s
    // has been passed.
    EXPECT_NEAR(Pos().x, 1.5f, 1e-4);
}

// --- clips in template files

class AnimationFileTest : public AnimationTest {
protected:
    // The base SetUp comes first, since it installs the systems and creates the object the
    // inherited helpers use.
    void SetUp() override {
        AnimationTest::SetUp();
        // Template files name component types as strings, so a type has to be registered under
        // that name before a file mentioning it is loaded.
        ComponentRegistry::Register<Image>("Image");
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("qf_anim_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Dialog");
        // The resource root is shared by the whole process, so the old value is kept for TearDown
        // to put back.
        oldRoot = Resources::Root();
        Resources::SetRoot(dir.string());
        // Templates are cached, and an entry left by an earlier test under the same name could
        // otherwise be returned instead of this folder's file.
        Resources::ClearCache();
    }
    // gtest calls this even when a test stops at a failed ASSERT, so neither the folder nor the
    // changed root leaks into the next test.
    void TearDown() override {
        Resources::SetRoot(oldRoot);
        Resources::ClearCache();
        std::filesystem::remove_all(dir);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything loads it. The folder must exist already; SetUp creates only "Dialog".
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

    std::filesystem::path dir;
    std::string oldRoot;
};

TEST_F(AnimationFileTest, BannerPlaysItsOwnClipFromTheMomentItIsCreated) {
    // Covers the accepted forms of a key: [time, value], or an object with "t" and "v". One number
    // for scale applies to all three axes, and a track's own "interpolation" overrides the clip's.
    Write("Dialog/PreplayPanel.json", R"({
      "name": "PreplayPanel",
      "components": [ { "type": "Animation",
        "clips": [ { "name": "show", "wrap": "once", "interpolation": "smooth", "tracks": [
          { "property": "scale", "keys": [[0, 0], [0.4, 1.2], [0.6, 1]] },
          { "path": "Text", "property": "euler", "keys": [[0, [0, 0, -10]], {"t": 0.6, "v": [0, 0, 0]}] },
          { "path": "Text", "property": "alpha", "interpolation": "linear", "keys": [[0, 0], [0.2, 1], [1.0, 1], [1.2, 0]] } ] } ] } ],
      "children": [ { "name": "Text", "components": [ { "type": "Image" } ] } ] })");
    // Templates are named relative to the root and without the .json ending.
    GameObject* banner = Instantiate("Dialog/PreplayPanel");
    ASSERT_NE(banner, nullptr);
    auto* a = banner->GetComponent<Animation>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isPlaying());  // before any frame has run
    // The scale key at time 0 is already applied, so the banner does not show at full size before
    // its first frame.
    EXPECT_EQ(banner->transform().localScale(), glm::vec3(0));

    // The copy carries the same clip.
    GameObject* copy = Instantiate(banner);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetComponent<Animation>()->GetClip("show"), nullptr);
    EXPECT_EQ(copy->GetComponent<Animation>()->GetClip("show")->tracks.size(), 3u);

    int frames = 0;
    // The cap of 100 frames turns a clip that never ends into a failed count below instead of a
    // hang.
    while (a->isPlaying() && frames < 100) {
        engine.Frame(kDt);
        ++frames;
    }
    // The file gives no "length", so the last key of the alpha track sets it: 1.2 / 0.05 = 24
    // frames.
    EXPECT_EQ(frames, 24);  // 1.2 s: its longest track
    // The scale track ends at 0.6 s and holds its last value while the longer track finishes.
    EXPECT_EQ(banner->transform().localScale(), glm::vec3(1));
    auto* text = banner->transform().Find("Text");
    EXPECT_EQ(text->gameObject().GetComponent<Image>()->color.a, 0.0f);
}

TEST_F(AnimationFileTest, DefaultClipByNameAndNoAutomaticPlay) {
    // "idle" is listed first on purpose: the default clip has to come from the "clip" name and not
    // from the order of the list.
    Write("Cam.json", R"({
      "name": "Cam",
      "components": [ { "type": "Animation", "playAutomatically": false, "clip": "levestart",
        "clips": [ { "name": "idle", "wrap": "loop", "tracks": [ { "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]] } ] },
                   { "name": "levestart", "length": 2, "tracks": [ { "property": "position", "keys": [[0, [0, 9, 0]], [1, [0, 3, 0]]] } ] } ] } ] })");
    GameObject* cam = Instantiate("Cam");
    ASSERT_NE(cam, nullptr);
    auto* a = cam->GetComponent<Animation>();
    EXPECT_FALSE(a->isPlaying());
    ASSERT_NE(a->clip, nullptr);
    EXPECT_EQ(a->clip->name, "levestart");
    a->Play();
    Run(1.5f);
    EXPECT_TRUE(a->isPlaying());  // its length is 2 s, beyond its last key
    EXPECT_NEAR(cam->transform().localPosition().y, 3.0f, 1e-4);
    // 1.5 + 0.55 = 2.05 s, just beyond the stated length.
    Run(0.55f);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationFileTest, MalformedClipsAreLoggedAndTheGoodOnesKept) {
    struct Bad {
        const char* clip;
        // A fragment of the message the fault must produce; enough to tell the faults apart
        // without fixing the full wording.
        const char* logged;
    };
    // One fault a row: an unknown property, a vector that is too short, an unknown wrap, no keys,
    // a negative time, a colour that is not in hex, and a clip that is not an object at all.
    const Bad cases[] = {
        {R"({ "name": "a", "tracks": [ { "property": "wobble", "keys": [[0, 1]] } ] })", "\"property\" must be one of"},
        {R"({ "name": "b", "tracks": [ { "property": "position", "keys": [[0, [1, 2]]] } ] })", "expected [x, y, z]"},
        {R"({ "name": "c", "wrap": "sometimes", "tracks": [] })", "\"wrap\" must be one of"},
        {R"({ "name": "d", "tracks": [ { "property": "alpha", "keys": [] } ] })", "\"keys\" must be a non-empty array"},
        {R"({ "name": "e", "tracks": [ { "property": "scale", "keys": [[-1, 1]] } ] })", "time of 0 or more"},
        {R"({ "name": "f", "tracks": [ { "property": "color", "keys": [[0, "red"]] } ] })", "\"#RRGGBB\""},
        {R"(17)", "a clip must be an object"},
    };
    for (const Bad& bad : cases) {
        // Each round rewrites the same file name. Without clearing both, the cached template or
        // the messages of the previous round could decide this one.
        Log::ClearCapture();
        Resources::ClearCache();
        // The faulty clip comes before the good one, so the loader has to carry on past it to find
        // "ok".
        Write("Thing.json", std::string(R"({ "name": "Thing", "components": [ { "type": "Animation", "clips": [ )") +
                                bad.clip +
                                R"(, { "name": "ok", "tracks": [ { "property": "scale", "keys": [[0, 1], [1, 2]] } ] } ] } ] })");
        GameObject* g = Instantiate("Thing");
        ASSERT_NE(g, nullptr) << bad.clip;
        auto* a = g->GetComponent<Animation>();
        EXPECT_TRUE(Log::Contains(bad.logged)) << bad.clip;
        ASSERT_EQ(a->clips().size(), 1u) << bad.clip;
        // The good clip also becomes the default and starts by itself, so the rejected one leaves
        // no gap at the front.
        EXPECT_TRUE(a->IsPlaying("ok")) << bad.clip;
        Destroy(g);
        engine.Frame(kDt);
    }
}

// Clips nested far deeper than any clip needs (tests/engine/animation/data/DeepClips.json holds
// 5000 levels; the 100000 are made here) are refused with the file and the JSON path, before
// anything walks the nesting on the stack.
TEST_F(AnimationFileTest, DeeplyNestedClipsAreRefusedWithTheFileAndPath) {
    std::ifstream in(std::string(QF_TESTS_DIR) + "/engine/animation/data/DeepClips.json");
    // Reads the whole file into the string; the empty braces stand for the end-of-stream iterator.
    const std::string crafted((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be opened reads as an empty string, so the content is checked before it
    // is used as a case.
    ASSERT_NE(crafted.find("[[[[[[[["), std::string::npos) << "the regression file is there";
    const size_t n = 100000;
    // The outermost bracket is the "clips" array itself and the rest nest inside it, with equal
    // numbers of opening and closing brackets, so the JSON is well formed and only its depth is at
    // fault.
    const std::string generated = R"({ "name": "DeepClips", "components": [ { "type": "Animation", "clips": )" +
                                  std::string(n, '[') + std::string(n, ']') + " } ] }";
    for (const std::string* text : {&crafted, &generated}) {
        Log::ClearCapture();
        Resources::ClearCache();
        Write("DeepClips.json", *text);
        // The whole template is refused, unlike a single malformed clip, which is skipped while
        // the rest of its template loads.
        EXPECT_EQ(Instantiate("DeepClips"), nullptr);
        std::string line;
        for (const std::string& l : Log::Lines())
            if (l.find("Template 'DeepClips' couldn't be loaded") != std::string::npos) line = l;
        EXPECT_NE(line.find("DeepClips.json:"), std::string::npos) << line;
        // Only the start of the path is compared, as each further level of nesting adds another
        // [0] to it.
        EXPECT_NE(line.find(": components[0].clips[0][0][0]"), std::string::npos) << line;
        EXPECT_NE(line.find("nested deeper than 100 arrays and objects"), std::string::npos) << line;
    }
}

}  // namespace
