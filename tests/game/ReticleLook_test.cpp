// The reticle as the player sees it, drawn by the real GL renderer with the aim on the target's
// centre in a meadow, in the snow and at night, at 16:9, 4:3 and 20:9: every piece of it shows in
// its own colour all the way round (nothing of the target hides any of it), it is centred on the
// projected aim point, its ring carries a dark edge and a light one (so that one of them stands
// out on any ground), and along every ray out of its centre some piece does stand out from what
// lies beneath it. A PNG of each frame is left in the temporary folder
// (qf_reticle_<level>_<width>x<height>.png) for a look by eye. Skips where no OpenGL context can
// be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"
#include "support/Aim.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;
using engine::MeshRenderer;

struct Place {
    int level;
    const char* what;  // the scenery, for the case's name
};
struct Window {
    int w, h;
};
void PrintTo(const Place& p, std::ostream* os) { *os << p.what << " (level " << p.level << ")"; }
void PrintTo(const Window& w, std::ostream* os) { *os << w.w << "x" << w.h; }

// Samples taken round each piece of the reticle.
constexpr int kAngles = 72;
// A piece shows in its colour when no channel is further off than this (it is drawn unlit, unfogged).
constexpr int kColourTolerance = 40;
// Share of a piece's samples that must show its colour.
constexpr float kShownShare = 0.9f;
// Along every ray, the largest difference of brightness (0..255) between a piece and the scene
// under it must reach this: the reticle's edge shows on whatever it covers.
constexpr float kStandOut = 100.0f;

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    // The pixel at screen point p (origin bottom-left); false outside the frame.
    bool At(glm::vec2 p, glm::ivec3& out) const {
        int x = int(std::floor(p.x)), y = int(std::floor(p.y));
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const uint8_t* px = &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
        out = {px[0], px[1], px[2]};
        return true;
    }
};

float Brightness(glm::vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
glm::ivec3 Bytes(const engine::Color& c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}
bool Near(glm::ivec3 a, glm::ivec3 b) {
    glm::ivec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z}) <= kColourTolerance;
}

// Where a piece's band (or a disc's middle) lies on screen at an angle: its mid radius in the
// piece's own plane, through its transform and the camera.
glm::vec2 SampleOf(const MeshRenderer& piece, float angle) {
    const engine::MeshShape& s = piece.shape;
    float r = s.kind == "ring" ? 0.5f * (s.radius + s.innerRadius) : 0.5f * s.radius;
    glm::vec4 local(r * std::cos(angle), r * std::sin(angle), 0.0f, 1.0f);
    glm::vec3 world = glm::vec3(piece.transform().localToWorldMatrix() * local);
    return glm::vec2(engine::Camera::main()->WorldToScreenPoint(world));
}

// The band's pixel at a sample: the one under it, or the one half a pixel in or out along the ray
// from the centre (a band two pixels wide covers one of them, whichever way its edges round).
bool ShowsAt(const Frame& f, glm::vec2 centre, glm::vec2 at, glm::ivec3 colour) {
    glm::vec2 ray = glm::length(at - centre) > 1e-3f ? glm::normalize(at - centre) : glm::vec2(0.0f);
    for (float step : {0.0f, -0.5f, 0.5f}) {
        glm::ivec3 got;
        if (f.At(at + ray * step, got) && Near(got, colour)) return true;
    }
    return false;
}

class ReticleLook : public qf::SceneFixture, public ::testing::WithParamInterface<std::tuple<Place, Window>> {
protected:
    void Configure(app::Options& options) override {
        // An offscreen window: nothing else on the display can take its focus (which would stop
        // the game clock), and it takes no focus from anyone else.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        options.engine.headless = false;
        options.engine.windowWidth = std::get<1>(GetParam()).w;
        options.engine.windowHeight = std::get<1>(GetParam()).h;
        options.engine.windowSizeGiven = true;
        options.mode = "arcade";
    }
    // Draws one frame and reads it back.
    Frame Draw(engine::RenderSystem& render, const std::string& png = "") {
        if (!png.empty()) {
            EXPECT_TRUE(engine::RequestScreenshot(png));
        }
        render.SetDrawing(true);
        const uint64_t presented = render.framesPresented();
        Step();
        render.SetDrawing(false);
        EXPECT_EQ(render.framesPresented(), presented + 1) << "the frame was not drawn";
        Frame f;
        f.width = engine().screenWidth;
        f.height = engine().screenHeight;
        EXPECT_TRUE(render.backend().ReadPixels(f.width, f.height, f.rgba));
        return f;
    }
};

std::string Name(const ::testing::TestParamInfo<std::tuple<Place, Window>>& i) {
    const Place p = std::get<0>(i.param);
    const Window w = std::get<1>(i.param);
    return std::string(p.what) + std::to_string(p.level) + "_" + std::to_string(w.w) + "x" + std::to_string(w.h);
}

TEST_P(ReticleLook, ShowsWholeAndOutlinedAtTheAimPointOnTheTargetCentre) {
    if (engine().headless) GTEST_SKIP() << "no OpenGL window on this machine";
    const Place place = std::get<0>(GetParam());
    const Window win = std::get<1>(GetParam());
    ASSERT_EQ(engine().screenWidth, win.w);
    ASSERT_EQ(engine().screenHeight, win.h);
    // Only the checked frames are drawn: the ones before would cost seconds of software
    // rasterising each.
    auto* render = engine().GetSystem<engine::RenderSystem>();
    ASSERT_NE(render, nullptr);
    render->SetDrawing(false);

    MapManager::currentlevel = place.level;
    ASSERT_TRUE(LoadScene(std::to_string(place.level)));
    ASSERT_TRUE(RunUntilLog("Level start", 8));
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                     Bow::_instance->currentArrow; }, 2));
    StepSeconds(2.5f);  // the pre-play banner is gone
    Bow* bow = Bow::_instance;
    Press(win.w / 2.0f, win.h / 2.0f);
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    // The finger stays down; with no turning speed its aim steps leave the aim where it is put.
    ASSERT_NE(LevelManager::_instance, nullptr);
    LevelManager::_instance->autoSpeed = 0;
    GameObject* centre = Find("yello");
    ASSERT_NE(centre, nullptr);
    ASSERT_LT(qf::AimReticleAt(*bow, centre->transform().position()), 0.05f) << "the aim is on the centre";
    StepSeconds(1.0f);  // the view settles into the draw's zoom on the target
    ASSERT_LT(glm::length(bow->laserEndPos - centre->transform().position()), 0.05f) << "the aim stayed on the centre";

    auto* arrow = bow->currentArrow->GetComponent<bollet>();
    ASSERT_TRUE(arrow && arrow->reticalPointer);
    GameObject* reticle = arrow->reticalPointer;
    std::vector<MeshRenderer*> pieces;
    reticle->GetComponentsInChildren(pieces);
    ASSERT_FALSE(pieces.empty());

    const std::string png = (std::filesystem::temp_directory_path() /
                             ("qf_reticle_" + std::to_string(place.level) + "_" + std::to_string(win.w) + "x" +
                              std::to_string(win.h) + ".png")).string();
    const Frame shown = Draw(*render, png);
    ASSERT_TRUE(reticle->activeInHierarchy()) << "the reticle is not shown while aiming";
    // The same frame without the reticle: what it covers.
    for (MeshRenderer* p : pieces) p->SetEnabled(false);
    const Frame under = Draw(*render);
    for (MeshRenderer* p : pieces) p->SetEnabled(true);

    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const glm::vec2 aim = glm::vec2(cam->WorldToScreenPoint(bow->laserEndPos));
    const glm::vec2 middle = glm::vec2(cam->WorldToScreenPoint(reticle->transform().position()));
    EXPECT_LT(glm::length(middle - aim), 1.0f) << "the reticle is centred " << glm::length(middle - aim)
                                               << " px off the aim point";

    // An edge darker and one lighter than any ground it may cover: one of them stands out on it.
    bool darkEdge = false, lightEdge = false;
    for (MeshRenderer* piece : pieces) {
        if (piece->shape.kind != "ring") continue;
        const float b = Brightness(glm::vec3(Bytes(piece->material.color)));
        darkEdge = darkEdge || b < 48.0f;
        lightEdge = lightEdge || b > 208.0f;
    }
    EXPECT_TRUE(darkEdge && lightEdge) << "the reticle's ring wants a dark edge and a light one";

    std::vector<float> standOut(kAngles, 0.0f);
    for (MeshRenderer* piece : pieces) {
        const glm::ivec3 colour = Bytes(piece->material.color);
        const float brightness = Brightness(glm::vec3(colour));
        int inColour = 0, samples = 0;
        const bool disc = piece->shape.kind != "ring";
        for (int k = 0; k < kAngles; ++k) {
            glm::vec2 at = SampleOf(*piece, glm::two_pi<float>() * float(k) / kAngles);
            glm::ivec3 beneath;
            ASSERT_TRUE(under.At(at, beneath)) << piece->gameObject().name << " leaves the frame";
            ++samples;
            if (ShowsAt(shown, middle, at, colour)) ++inColour;
            if (!disc) standOut[size_t(k)] = std::max(standOut[size_t(k)], std::abs(brightness - Brightness(beneath)));
        }
        EXPECT_GE(float(inColour), kShownShare * float(samples))
            << piece->gameObject().name << " shows its colour at " << inColour << " of " << samples << " points";
    }
    int flat = 0;
    for (float s : standOut) flat += s < kStandOut ? 1 : 0;
    EXPECT_EQ(flat, 0) << "along " << flat << " of " << kAngles
                       << " rays no part of the reticle stands out from what it covers";
}

const Place kPlaces[] = {{2, "Meadow"}, {14, "Snow"}, {22, "Night"}};
const Window kWindows[] = {{1280, 720}, {960, 720}, {1280, 576}};

INSTANTIATE_TEST_SUITE_P(Places, ReticleLook, ::testing::Combine(::testing::ValuesIn(kPlaces), ::testing::ValuesIn(kWindows)),
                         Name);

}  // namespace
