// The bow as the player sees it in level 1: the shape of each pattern's model, the string that
// follows the arrow back and snaps forward at the shot, and a bow that keeps off the HUD's
// buttons through the whole shot at every screen shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "support/LimbTips.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;
using engine::MeshRenderer;
using engine::PlayerPrefs;
using engine::Transform;

// Every mesh renderer of an active part under g.
void CollectMeshes(GameObject& g, std::vector<MeshRenderer*>& out) {
    // An inactive part hides its whole subtree. Parents above g are not looked at, so a caller
    // that starts below a hidden parent still gets meshes.
    if (!g.activeSelf()) return;
    // Results are appended and out is not cleared, so the caller passes an empty vector.
    if (auto* mr = g.GetComponent<MeshRenderer>()) out.push_back(mr);
    for (Transform* ch : g.transform().children()) CollectMeshes(ch->gameObject(), out);
}

// World-space triangles of the meshes.
std::vector<std::array<glm::vec3, 3>> Triangles(const std::vector<MeshRenderer*>& meshes) {
    // The corners are moved to world space with the matrices of this moment, so the result is a
    // snapshot: take it again after a Step if anything moves.
    std::vector<std::array<glm::vec3, 3>> tris;
    for (MeshRenderer* mr : meshes) {
        engine::MeshData m = engine::MeshBuilder::Build(mr->shape);
        const glm::mat4& w = mr->transform().localToWorldMatrix();
        // Indices are read in threes. Testing i + 2 rather than subtracting from the size also
        // copes with an empty mesh, where an unsigned subtraction would wrap.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            std::array<glm::vec3, 3> t;
            // The fourth component 1 makes the matrix apply its translation too.
            for (int k = 0; k < 3; ++k) t[size_t(k)] = glm::vec3(w * glm::vec4(m.vertices[m.indices[i + size_t(k)]].position, 1));
            tris.push_back(t);
        }
    }
    return tris;
}

// Starts inside out, with lo at 1e9 and hi at -1e9, so the first point added sets both corners. A
// single point gives a box of zero size, which does not count as empty.
struct Box2 {
    glm::vec2 lo{1e9f}, hi{-1e9f};
    bool empty() const { return lo.x > hi.x; }
    void add(glm::vec2 p) { lo = glm::min(lo, p); hi = glm::max(hi, p); }
    bool overlaps(const Box2& o) const {
        // Strict comparisons let boxes that merely touch pass: 0..10 and 10..20 do not overlap. A
        // box of zero width inside another still does, which matters for a string seen exactly
        // upright. An empty box overlaps nothing.
        return !empty() && !o.empty() && lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

// The screen box (pixels, bottom-left origin) of what the camera draws of a polygon: the part in
// front of the near plane.
Box2 ScreenBox(const engine::Camera& cam, const std::vector<glm::vec3>& poly) {
    // Clips the polygon at the near plane before projecting it. Points behind the camera would
    // have a negative w and land mirrored on the screen. A polygon wholly behind the plane gives
    // an empty box, and parts beyond the screen's edges are not cut off.
    const glm::mat4 view = cam.ViewMatrix();
    const glm::mat4 proj = cam.ProjectionMatrix();
    const float n = cam.nearClipPlane;
    auto* e = engine::Engine::Current();
    const glm::vec2 size(float(e->screenWidth), float(e->screenHeight));
    std::vector<glm::vec3> v;
    for (const glm::vec3& p : poly) v.push_back(glm::vec3(view * glm::vec4(p, 1)));
    std::vector<glm::vec3> kept;  // view space: in front means z < -n
    // Walks the closed outline, so the last point is joined to the first. For the two points of a
    // string the same edge is walked twice, which adds its crossing twice and leaves the box
    // unchanged.
    for (size_t i = 0; i < v.size(); ++i) {
        const glm::vec3& a = v[i];
        const glm::vec3& b = v[(i + 1) % v.size()];
        if (a.z <= -n) kept.push_back(a);
        // An edge that changes sides adds its crossing point. With n = 0.5, a.z = -1 and b.z = 1
        // the factor is (-0.5 + 1) / 2 = 0.25, which gives z = -0.5. The sides differ, so the
        // divisor cannot be zero.
        if ((a.z <= -n) != (b.z <= -n)) kept.push_back(a + (b - a) * ((-n - a.z) / (b.z - a.z)));
    }
    Box2 box;
    for (const glm::vec3& p : kept) {
        glm::vec4 c = proj * glm::vec4(p, 1);
        glm::vec2 ndc = glm::vec2(c) / c.w;
        // Maps -1..1 to pixels: at a width of 1280, 0 becomes 640.
        box.add((ndc * 0.5f + 0.5f) * size);
    }
    return box;
}

// A missing object or one without a RectTransform gives an empty box, which the caller has to
// reject, since an empty box overlaps nothing. The corners are compared directly with the pixel
// boxes of ScreenBox.
Box2 UiBox(GameObject* go) {
    Box2 b;
    auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return b;
    glm::vec2 c[4];
    rt->GetWorldCorners(c);
    for (auto& p : c) b.add(p);
    return b;
}

class BowInLevel : public qf::SceneFixture {
protected:
    // Sets the flag of all five patterns but marks just n as selected, so nothing chosen by an
    // earlier test remains. It must run before the scene is loaded.
    static void SelectPattern(int n) {
        PlayerPrefs::SetInt(PrefKeys::ApplicationsLaunched, 1);
        for (int k = 1; k <= 5; ++k) {
            PlayerPrefs::SetInt(PrefKeys::pattern(k), 1);
            PlayerPrefs::SetInt(PrefKeys::selectedpattern(k), k == n ? 1 : 0);
        }
    }
    // Level 1 without wind, up to the first arrow on the bow.
    bool StartLevel(int pattern) {
        SelectPattern(pattern);
        MapManager::currentlevel = 1;
        if (!LoadScene("1")) return false;
        auto* lm = FindObjectOfType<LevelManager>();
        if (!lm) return false;
        // Equal bounds leave a single value between them. The manager exists only after the load,
        // and the bounds have to be in place before the level starts.
        lm->speedVal_Min = lm->speedVal_Max = 40;
        if (!RunUntilLog("Level start", 8)) return false;
        // The instance is tested before its arrow because it may not exist yet. When this returns
        // true, a test may use Bow::_instance and currentArrow without further checks.
        return RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                    Bow::_instance->currentArrow; }, 2);
    }
    // Returns the first active model and skips empty slots. Bow::_instance must be set, so call it
    // after StartLevel has succeeded.
    static GameObject* ShownModel() {
        Bow* bow = Bow::_instance;
        for (GameObject* m : bow->bowPattern)
            if (m && m->activeSelf()) return m;
        return nullptr;
    }
};

// ---------------------------------------------------------------- the string

// How far the point where the string's halves meet is from the straight line between its ends.
float StringBend(const Bow& bow) {
    // Takes the part of each line point that is perpendicular to the line between the anchors and
    // keeps the largest. With the bottom at the origin, the top at (0, 2, 0) and a point at (0.3,
    // 1, 0), the part along the axis is 1 and the bend 0.3. Turning the bow does not change the
    // result.
    glm::vec3 top = bow.topAnchor->transform().position(), bottom = bow.bottomAnchor->transform().position();
    glm::vec3 axis = glm::normalize(top - bottom);
    float bend = 0;
    for (engine::LineRenderer* line : {bow.line1, bow.line2})
        for (int i = 0; i < line->positionCount(); ++i) {
            glm::vec3 d = line->GetPosition(i) - bottom;
            bend = std::max(bend, glm::length(d - axis * glm::dot(d, axis)));
        }
    return bend;
}

TEST_F(BowInLevel, StringDrawsBackWithTheArrowAndSnapsForwardAtTheShot) {
    // One longbow and one recurve; each pass loads the level afresh.
    for (int pattern : {1, 4}) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        ASSERT_TRUE(StartLevel(pattern));
        Bow& bow = *Bow::_instance;
        ASSERT_TRUE(bow.line1 && bow.line2 && bow.topAnchor && bow.bottomAnchor);
        Transform& cam = bow.mainCam->transform();
        // Depth along the view of the string's meeting point and of the string at rest.
        auto depth = [&](const glm::vec3& p) { return glm::dot(p - cam.position(), cam.forward()); };
        // Measured before the press, as the anchors move with the bow once it is raised.
        const float restDepth = depth(0.5f * (bow.topAnchor->transform().position() + bow.bottomAnchor->transform().position()));
        EXPECT_LT(StringBend(bow), 1e-3f) << "a straight string at rest";

        ASSERT_TRUE(Press("hitArea"));
        std::vector<float> drawn;
        // The limit of 60 frames ends the loop if the bow never finishes its get-up; the state
        // check after it then reports the failure.
        while (Bow::_gameStatus == GameStatus::BowGetUp && drawn.size() < 60) {
            Step();
            // Point 1 of each line is where the halves meet; point 0 of line1 is the end on the
            // top anchor.
            drawn.push_back(depth(bow.line1->GetPosition(1)));
        }
        ASSERT_EQ(Bow::_gameStatus, GameStatus::AdjustArrow);
        // With too few samples the comparison of the first and last depth would say little about a
        // gradual draw.
        ASSERT_GE(drawn.size(), 5u);
        // The string's middle rides on the arrow's back end, back towards the archer.
        EXPECT_LT(glm::distance(bow.line1->GetPosition(1), bollet::arrowBcakEnd->transform().position()), 1e-4f);
        EXPECT_LT(glm::distance(bow.line2->GetPosition(1), bow.line1->GetPosition(1)), 1e-4f);
        EXPECT_LT(drawn.back(), restDepth - 0.25f) << "the draw pulls the string well back";
        // A smaller depth is nearer the camera, so the string has to have come towards the archer.
        EXPECT_LT(drawn.back(), drawn.front() - 0.15f) << "the string moves back during the get-up";
        EXPECT_GT(StringBend(bow), 0.2f);

        Release();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
        // Read before any further Step, so a string that eased forward over several frames would
        // fail.
        EXPECT_LT(StringBend(bow), 1e-3f) << "the string snaps forward as the arrow leaves";
        for (int i = 0; i < 20; ++i) {
            Step();
            // A straight string alone could still be left behind in the air, so the next check
            // ties its end to the moving anchor.
            ASSERT_LT(StringBend(bow), 1e-3f) << "frame " << i + 1 << " after the shot";
            EXPECT_LT(glm::distance(bow.line1->GetPosition(0), bow.topAnchor->transform().position()), 1e-4f)
                << "the string stays on the bow as it follows through";
        }
    }
}

// The limbs bend back as the draw comes up and are straight back at rest the moment the arrow
// leaves, for a longbow and a recurve.
TEST_F(BowInLevel, LimbsBendWithTheDrawAndSpringBackAtTheShot) {
    for (int pattern : {1, 4}) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        ASSERT_TRUE(StartLevel(pattern));
        GameObject* model = ShownModel();
        ASSERT_NE(model, nullptr);
        // Both the gauge and its rest reading are taken before the press, because the later
        // readings are compared with them.
        const qf::LimbTipGauge gauge(model->transform());
        const qf::LimbTips rest = gauge.Now();

        ASSERT_TRUE(Press("hitArea"));
        std::vector<float> forward;  // the upper tip, frame by frame of the draw
        while (Bow::_gameStatus == GameStatus::BowGetUp && forward.size() < 60) {
            Step();
            forward.push_back(gauge.Now().tip[0].y);
        }
        ASSERT_EQ(Bow::_gameStatus, GameStatus::AdjustArrow);
        // The upper tip may stand still from one frame to the next but not come forward by more
        // than the rounding margin.
        for (size_t i = 1; i < forward.size(); ++i)
            EXPECT_LE(forward[i], forward[i - 1] + 1e-4f) << "the bend grows with the draw, frame " << i;
        const qf::LimbTips drawn = gauge.Now();
        for (size_t i = 0; i < 2; ++i) {
            // In the gauge's coordinates a smaller y is further back and a smaller x is closer in;
            // both tips have to do both.
            EXPECT_LT(drawn.tip[i].y, rest.tip[i].y - 0.04f) << (i ? "lower" : "upper") << " tip bends back";
            EXPECT_LT(drawn.tip[i].x, rest.tip[i].x) << (i ? "lower" : "upper") << " tip comes in";
        }
        EXPECT_LT(drawn.span, rest.span - 0.01f) << "tip to tip shortens at full draw";

        Release();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
        // The tips are read before the Step, so frame 0 is the moment of the release itself.
        for (int frame = 0; frame < 10; ++frame) {
            const qf::LimbTips now = gauge.Now();
            for (size_t i = 0; i < 2; ++i)
                ASSERT_LT(glm::distance(now.tip[i], rest.tip[i]), 1e-4f) << "frame " << frame << " after the shot";
            Step();
        }
    }
}

// ---------------------------------------------------------------- the model of each pattern

struct ShapeCase {
    int pattern;
    bool recurve;
};
// GoogleTest finds this function by its name and uses it to print the parameter in messages
// instead of raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << "pattern" << c.pattern << (c.recurve ? "Recurve" : "Longbow"); }

// WithParamInterface adds the parameter to a fixture that already has its own base class.
class BowShape : public BowInLevel, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BowShape, LimbsCurveAndARecurvesTipsBendForward) {
    const ShapeCase& c = GetParam();
    ASSERT_TRUE(StartLevel(c.pattern));
    Bow& bow = *Bow::_instance;
    GameObject* model = ShownModel();
    ASSERT_NE(model, nullptr);
    Transform* grip = model->transform().Find("grip");
    ASSERT_NE(grip, nullptr) << "the bow has a grip";
    ASSERT_NE(grip->gameObject().GetComponent<MeshRenderer>(), nullptr);
    const glm::vec3 g = grip->position();
    const glm::vec3 top = bow.topAnchor->transform().position(), bottom = bow.bottomAnchor->transform().position();
    // The bow's own axes: up along the string, forward from the string to the grip.
    const glm::vec3 up = glm::normalize(top - bottom);
    glm::vec3 toGrip = g - bottom;
    // Removing the part along the string leaves the shortest way from the string to the grip. With
    // the string along y and a grip offset of (0.2, 1.1, 0) from the bottom anchor, (0.2, 0, 0)
    // remains: brace is 0.2 and fwd points along x.
    toGrip -= up * glm::dot(toGrip, up);
    const float brace = glm::length(toGrip);
    // Has to stay ahead of the division below, which would fail for a grip lying on the string.
    ASSERT_GT(brace, 0.1f) << "the string at rest stands behind the grip";
    const glm::vec3 fwd = toGrip / brace;

    for (const char* limbName : {"upperLimb", "lowerLimb"}) {
        SCOPED_TRACE(limbName);
        Transform* limb = model->transform().Find(limbName);
        ASSERT_NE(limb, nullptr);
        std::vector<MeshRenderer*> meshes;
        CollectMeshes(limb->gameObject(), meshes);
        ASSERT_FALSE(meshes.empty());
        // The limb's centre line: the mean forward offset of its surface in slices out from the grip.
        const int kSlices = 8;
        std::vector<glm::dvec2> sum(kSlices, glm::dvec2(0));
        float reach = 0;
        std::vector<glm::vec2> pts;
        for (auto& t : Triangles(meshes))
            for (auto& p : t) {
                // Distance out from the grip and forward offset from it. The absolute value folds
                // the lower limb onto the upper one, so the same measurements serve both; the
                // string at rest lies at -brace.
                glm::vec2 uv(std::abs(glm::dot(p - g, up)), glm::dot(p - g, fwd));
                pts.push_back(uv);
                reach = std::max(reach, uv.x);
            }
        float from = 0.25f * reach;  // past the riser
        std::vector<float> centre(kSlices, 0);
        for (int s = 0; s < kSlices; ++s) {
            // Splits the outer three quarters evenly. With a reach of 0.8, from is 0.2 and each
            // slice is 0.075 long, so the first is 0.2 to 0.275. Multiplying by the float first
            // keeps the division from being an integer one.
            float lo = from + (reach - from) * s / kSlices, hi = from + (reach - from) * (s + 1) / kSlices;
            double v = 0;
            int n = 0;
            // Half-open slices keep a point on a border from counting twice. A vertex shared by
            // several triangles is in pts once for each of them, so it weighs more in the mean.
            for (auto& uv : pts)
                if (uv.x >= lo && uv.x < hi) v += uv.y, ++n;
            // Also guards the division by n.
            ASSERT_GT(n, 0) << "slice " << s;
            centre[size_t(s)] = float(v / n);
        }
        // Curved: the centre line leaves the chord between its ends.
        float sag = 0;
        for (int s = 0; s < kSlices; ++s) {
            // The straight line from the first to the last centre. With centres 0 and -0.14 at the
            // ends the chord at slice 4 is -0.08; a centre of -0.12 there gives a sag of 0.04,
            // enough to pass.
            float chord = centre[0] + (centre[kSlices - 1] - centre[0]) * s / (kSlices - 1);
            sag = std::max(sag, std::abs(centre[size_t(s)] - chord));
        }
        EXPECT_GT(sag, 0.02f) << "the limb is a curve, not a stick";
        // The limb sweeps back towards the string; a recurve's tip then bends forward again.
        float rearmost = *std::min_element(centre.begin(), centre.end());
        EXPECT_LT(rearmost, centre[0] - 0.08f) << "the limb sweeps back";
        // Zero when the last slice is itself the rearmost. With the tip at -0.10 and the rearmost
        // at -0.12 it is 0.02, which passes for a recurve and fails for a longbow; values from
        // 0.005 to 0.015 fail for both.
        float tipForward = centre.back() - rearmost;
        if (c.recurve)
            EXPECT_GT(tipForward, 0.015f) << "a recurve's tip bends forward";
        else
            EXPECT_LT(tipForward, 0.005f) << "a longbow's tip is its rearmost point";
        // The string at rest does not cut through the limb.
        for (auto& uv : pts) ASSERT_GT(uv.y, -brace - 0.02f);
    }
}

// The recurve flag has to agree with the model of each pattern; a new or reshaped pattern needs
// its entry here.
INSTANTIATE_TEST_SUITE_P(Patterns, BowShape,
                         ::testing::Values(ShapeCase{1, false}, ShapeCase{2, false}, ShapeCase{3, true}, ShapeCase{4, true},
                                           ShapeCase{5, true}));

// ---------------------------------------------------------------- the bow on screen

struct ScreenCase {
    int w, h;
    int pattern;
    glm::vec2 drag;  // pointer movement per frame while aiming
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h << "_pattern" << c.pattern << "_drag" << c.drag.x << "_" << c.drag.y;
}

class BowOnScreen : public BowInLevel, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BowOnScreen, KeepsOffTheButtonsThroughTheWholeShot) {
    const ScreenCase& c = GetParam();
    // The screen shape is set before the scene loads, so the level starts with it and the button
    // boxes and the projection use the same size.
    engine().screenWidth = c.w;
    engine().screenHeight = c.h;
    ASSERT_TRUE(StartLevel(c.pattern));
    Bow& bow = *Bow::_instance;
    auto* cam = bow.mainCam->GetComponent<engine::Camera>();
    ASSERT_NE(cam, nullptr);
    GameObject* bowObject = &bow.gameObject();
    std::map<std::string, Box2> buttons;
    // Works out everything again at each call, as the camera, the bow and the buttons may have
    // moved. An ASSERT in here leaves just the lambda, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    auto check = [&](const std::string& when) {
        buttons["gear"] = UiBox(Find("SettingButton"));
        std::vector<MeshRenderer*> back;
        // This button is made of meshes in the scene, so its box is gathered from projected
        // triangles and not from a RectTransform.
        if (GameObject* b = Find("BACK")) CollectMeshes(*b, back);
        Box2 backBox;
        for (auto& t : Triangles(back)) {
            Box2 b = ScreenBox(*cam, {t[0], t[1], t[2]});
            // An empty box must be skipped: adding its corners of 1e9 and -1e9 would stretch the
            // button over the whole screen.
            if (!b.empty()) backBox.add(b.lo), backBox.add(b.hi);
        }
        buttons["back"] = backBox;
        // An empty box would let the overlap checks below pass without testing anything.
        for (auto& [name, box] : buttons) ASSERT_FALSE(box.empty()) << name << " is in front of the camera";
        std::vector<MeshRenderer*> meshes;
        CollectMeshes(*bowObject, meshes);
        // The bow itself, not the arrow that flies off it.
        std::erase_if(meshes, [&](MeshRenderer* mr) {
            // Drops the arrow's own meshes while it is parented to the bow; there may be no
            // current arrow once it has been shot.
            return bow.currentArrow && mr->transform().IsChildOf(&bow.currentArrow->transform());
        });
        // Testing triangle by triangle keeps the open space between string and limbs out of it,
        // where a single box around the bow would cover buttons it does not touch.
        for (auto& t : Triangles(meshes)) {
            Box2 b = ScreenBox(*cam, {t[0], t[1], t[2]});
            for (auto& [name, box] : buttons)
                ASSERT_FALSE(b.overlaps(box)) << "the bow (" << when << ") covers the " << name << " button at ("
                                              << b.lo.x << ", " << b.lo.y << ")-(" << b.hi.x << ", " << b.hi.y << ")";
        }
        // The string is drawn by line renderers, which CollectMeshes does not gather, so it is
        // tested as a two-point polygon. Its drawn width is not counted.
        for (engine::LineRenderer* line : {bow.line1, bow.line2}) {
            Box2 b = ScreenBox(*cam, {line->GetPosition(0), line->GetPosition(1)});
            for (auto& [name, box] : buttons) ASSERT_FALSE(b.overlaps(box)) << "the string (" << when << ") covers " << name;
        }
    };
    ASSERT_NO_FATAL_FAILURE(check("at rest"));
    ASSERT_TRUE(Press("hitArea"));
    // The get-up has to be over within these 18 frames, which the state check after the loop
    // confirms.
    for (int i = 0; i < 18; ++i) {
        Step();
        ASSERT_NO_FATAL_FAILURE(check("get-up frame " + std::to_string(i)));
    }
    ASSERT_EQ(Bow::_gameStatus, GameStatus::AdjustArrow);
    for (int i = 0; i < 40; ++i) {
        // The pointer's movement adds up over the 40 frames: {-3, 4} ends 120 to the left and 160
        // up.
        Move(c.drag.x, c.drag.y);
        ASSERT_NO_FATAL_FAILURE(check("aim frame " + std::to_string(i)));
    }
    Release();
    ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
    for (int i = 0; i < 60; ++i) {
        // Checked before the Step, so the first pass sees the bow as the release left it.
        ASSERT_NO_FATAL_FAILURE(check("frame " + std::to_string(i) + " after the shot"));
        Step();
    }
}

// Three screen shapes, about 1.78, 1.33 and 2.22 wide to high. Each is tried with a longbow and a
// recurve held still, then once with the aim dragged sideways and up or down.
INSTANTIATE_TEST_SUITE_P(Shapes, BowOnScreen,
                         ::testing::Values(ScreenCase{1280, 720, 1, {0, 0}}, ScreenCase{960, 720, 1, {0, 0}},
                                           ScreenCase{1280, 576, 1, {0, 0}}, ScreenCase{1280, 720, 4, {0, 0}},
                                           ScreenCase{960, 720, 5, {0, 0}}, ScreenCase{1280, 576, 3, {0, 0}},
                                           ScreenCase{1280, 720, 1, {-3, 4}}, ScreenCase{960, 720, 3, {3, 4}},
                                           ScreenCase{1280, 576, 5, {3, -4}}));

}  // namespace
