// Pixels read back from the GL renderer: the demo scene, hiding, the UI draw list, screenshots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "RenderFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScreenLocator.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlTextures.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScreenshotQueue.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screenshot.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace engine;
using rendertest::GlFixture;
using rendertest::GlUiFixture;
using rendertest::Pixels;

namespace {

Pixels LoadPng(const std::string& path) {
    Pixels px;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &px.width, &px.height, &n, 4);
    if (!data) return px;
    px.rgba.assign(data, data + size_t(px.width) * size_t(px.height) * 4);
    stbi_image_free(data);
    return px;
}

// Named by process: other runs of the suite on the same machine write theirs at the same time.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("qf_render_" + std::to_string(::getpid()) + "_" + name)).string();
}

std::string TempPng(const char* name) { return TempPath(std::string(name) + ".png"); }

glm::ivec2 Project(glm::vec3 world) {
    glm::vec3 p = Camera::main()->WorldToScreenPoint(world);
    return {int(p.x), int(p.y)};
}

// A camera at the origin looking along +Z at a red box 5 m ahead, under a plain sky.
struct BoxScene {
    GameObject* camera;
    GameObject* holder;
    GameObject* box;
    MeshRenderer* renderer;
    BoxScene() {
        camera = GameObject::Create("Main Camera");
        camera->AddComponent<Camera>();
        auto* look = camera->AddComponent<RenderSettings>();
        look->skyTop = look->skyHorizon = look->skyGround = look->fogColor = Color(0.2f, 0.4f, 0.9f, 1);
        look->fog = false;
        holder = GameObject::Create("Holder");
        box = GameObject::Create("Box", &holder->transform());
        box->transform().SetPosition({0, 0, 5});
        renderer = box->AddComponent<MeshRenderer>();
        renderer->material.color = Color(0.9f, 0.1f, 0.1f, 1);
        renderer->material.unlit = true;
    }
};

// An unlit red box of its own at a point.
MeshRenderer* RedBox(const char* name, glm::vec3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    auto* r = go->AddComponent<MeshRenderer>();
    r->material.color = Color(0.9f, 0.1f, 0.1f, 1);
    r->material.unlit = true;
    return r;
}

bool IsRed(glm::ivec3 c) { return c.r > 180 && c.g < 60 && c.b < 60; }
bool IsSky(glm::ivec3 c) { return c.b > 180 && c.r < 90; }

}  // namespace

TEST_F(GlFixture, FramesWithDrawingOffPresentNothingAndKeepTheScreenshotForTheNextDrawnFrame) {
    BoxScene scene;
    Frames(1);
    const uint64_t presented = render_->framesPresented();
    render_->SetDrawing(false);
    std::string path = TempPng("undrawn");
    std::remove(path.c_str());
    ASSERT_TRUE(RequestScreenshot(path));
    Frames(3);
    EXPECT_EQ(render_->framesPresented(), presented);
    EXPECT_TRUE(ScreenshotPending());
    EXPECT_FALSE(std::filesystem::exists(path));

    render_->SetDrawing(true);
    Frames(1);
    EXPECT_EQ(render_->framesPresented(), presented + 1);
    EXPECT_FALSE(ScreenshotPending());
    Pixels px = LoadPng(path);
    ASSERT_EQ(px.width, engine_->screenWidth);
    EXPECT_TRUE(IsRed(px.At(px.width / 2, px.height / 2))) << "the box is drawn in the next drawn frame";
}

TEST_F(GlUiFixture, DemoSceneScreenshotShowsSkyTargetGroundAndWidgets) {
    ASSERT_TRUE(engine_->scenes().LoadNow("Demo"));
    Frames(5);
    std::string path = TempPng("demo");
    std::remove(path.c_str());
    ASSERT_TRUE(RequestScreenshot(path));
    EXPECT_TRUE(ScreenshotPending());
    Frames(1);
    EXPECT_FALSE(ScreenshotPending());
    Pixels px = LoadPng(path);
    std::remove(path.c_str());
    ASSERT_EQ(px.width, engine_->screenWidth);
    ASSERT_EQ(px.height, engine_->screenHeight);

    // Not blank: a lit scene has many distinct colours.
    std::set<int> colours;
    for (size_t i = 0; i < px.rgba.size(); i += 4 * 7)
        colours.insert(px.rgba[i] << 16 | px.rgba[i + 1] << 8 | px.rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u);

    // The sky gradient: blue at the top, paler towards the horizon.
    glm::ivec3 top = px.At(px.width / 2, px.height - 3);
    EXPECT_GT(top.b, top.r + 40) << "top of the sky should be blue";
    glm::vec3 horizonDir = glm::vec3(0, 1.6f, 0) + glm::vec3(-0.25f, 0.02f, 1.0f) * 150.0f;
    glm::ivec2 h = Project(horizonDir);
    ASSERT_GT(h.y, 0);
    glm::ivec3 nearHorizon = px.At(px.width / 4, std::min(px.height - 1, h.y + 8));
    EXPECT_GT(nearHorizon.r, top.r + 30) << "the sky lightens towards the horizon";

    // The lit target: yellow bullseye, red ring, the ground green below.
    glm::ivec2 centre = Project({0, 1.45f, 6.96f});
    glm::ivec3 gold = px.At(centre.x, centre.y);
    EXPECT_GT(gold.r, 150);
    EXPECT_GT(gold.g, 110);
    EXPECT_LT(gold.b, gold.g - 60) << "bullseye should be yellow, got " << gold.r << "," << gold.g << "," << gold.b;
    glm::ivec3 red = px.At(Project({0.25f, 1.45f, 6.96f}).x, centre.y);
    EXPECT_GT(red.r, red.g + 60);
    EXPECT_GT(red.r, red.b + 60);
    glm::ivec3 ground = px.At(px.width / 2 - px.width / 8, px.height / 6);
    EXPECT_GT(ground.g, ground.b);
    EXPECT_GT(ground.g, ground.r);

    // The widgets over it: the draw-strength bar is filled 65% from the left.
    GameObject* bar = GameObject::Find("PowerBar");
    ASSERT_NE(bar, nullptr);
    auto at = ScreenLocator::Locate(*bar);
    ASSERT_TRUE(at.has_value());
    float scale = float(px.width) / 1280.0f;  // the canvas matches 1280x720
    glm::ivec3 filled = px.At(int(at->x - 100 * scale), int(at->y));
    glm::ivec3 empty = px.At(int(at->x + 180 * scale), int(at->y));
    EXPECT_GT(filled.r, filled.g + 80) << "filled part of the bar";
    EXPECT_LT(empty.r, empty.g + 50) << "past the fill the bar shows the scene through its dark back";
}

TEST_F(GlFixture, HidingARendererOrDeactivatingItsParentRemovesItFromTheFrame) {
    BoxScene s;
    int cx = engine_->screenWidth / 2, cy = engine_->screenHeight / 2;
    EXPECT_TRUE(IsRed(Grab().At(cx, cy)));
    s.renderer->SetEnabled(false);
    EXPECT_TRUE(IsSky(Grab().At(cx, cy)));
    s.renderer->SetEnabled(true);
    s.holder->SetActive(false);
    EXPECT_TRUE(IsSky(Grab().At(cx, cy)));
    s.holder->SetActive(true);
    EXPECT_TRUE(IsRed(Grab().At(cx, cy)));
    // Changing the shape's parameters rebuilds its mesh: a box 10 cm wide no longer covers a
    // point 20 cm off the axis at 5 m.
    glm::ivec2 off = Project({0.2f, 0, 5 - 0.5f});
    EXPECT_TRUE(IsRed(Grab().At(off.x, off.y)));
    s.renderer->shape.size = glm::vec3(0.1f);
    EXPECT_TRUE(IsSky(Grab().At(off.x, off.y)));
}

TEST_F(GlFixture, OverlayMeshesShowOverWhatIsInFrontInTheirOwnColourAtAnyDistance) {
    // A yellow disc behind the red box, deep in fog.
    BoxScene s;
    auto* look = s.camera->GetComponent<RenderSettings>();
    look->fog = true;
    look->fogStart = 1;
    look->fogEnd = 6;
    GameObject* marker = GameObject::Create("Marker");
    marker->transform().SetPosition({0, 0, 8});
    auto* disc = marker->AddComponent<MeshRenderer>();
    disc->SetMesh("disc").SetColor(Color(1.0f, 0.9f, 0.2f, 1));
    disc->shape.radius = 0.3f;
    disc->material.unlit = true;
    disc->castShadows = false;
    int cx = engine_->screenWidth / 2, cy = engine_->screenHeight / 2;

    struct Case {
        bool overlay;
        bool shown;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        disc->material.overlay = c.overlay;
        glm::ivec3 got = Grab().At(cx, cy);
        bool yellow = got.r > 235 && got.g > 210 && got.g < 250 && got.b > 30 && got.b < 80;
        EXPECT_EQ(yellow, c.shown) << (c.overlay ? "an overlay" : "a plain mesh") << " behind the box, drawn ("
                                   << got.r << ", " << got.g << ", " << got.b << ")";
    }
    // The scene around it is fogged as before.
    glm::ivec2 beside = Project({0.45f, 0, 4.5f});
    EXPECT_FALSE(IsRed(Grab().At(beside.x, beside.y))) << "the box at 4.5 m lies in fog";
}

TEST_F(GlFixture, UiQuadsDrawOverTheSceneWithFillRadiusAndClip) {
    BoxScene s;
    auto& list = DrawList2D::Frame();
    list.Clear();
    auto quad = [](glm::vec2 lo, glm::vec2 hi, Color c) {
        UiQuad q;
        q.p[0] = lo;
        q.p[1] = {hi.x, lo.y};
        q.p[2] = hi;
        q.p[3] = {lo.x, hi.y};
        q.size = hi - lo;
        q.color = c;
        return q;
    };
    // A horizontal fill of 0.5 from the left.
    UiQuad bar = quad({20, 20}, {220, 60}, Color(0, 1, 0, 1));
    bar.fill = FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    list.quads.push_back(bar);
    // A rounded square: its corner pixel stays clear, its centre is white.
    UiQuad round = quad({300, 20}, {380, 100}, Color(1, 1, 1, 1));
    round.radius = 30;
    list.quads.push_back(round);
    // A clipped quad: only the part inside the clip rect shows.
    UiQuad clipped = quad({420, 20}, {520, 120}, Color(1, 1, 0, 1));
    clipped.clipped = true;
    clipped.clipRect = {420, 20, 50, 100};
    list.quads.push_back(clipped);
    // A radial quarter from the top, clockwise: only the top-right quadrant shows.
    UiQuad dial = quad({540, 200}, {620, 280}, Color(1, 0, 1, 1));
    dial.fill = FillMethod::Radial360;
    dial.fillOrigin = 2;
    dial.fillAmount = 0.25f;
    list.quads.push_back(dial);
    // A half-transparent black over the red box in the middle.
    int cx = engine_->screenWidth / 2, cy = engine_->screenHeight / 2;
    list.quads.push_back(quad({float(cx - 10), float(cy - 10)}, {float(cx + 10), float(cy + 10)}, Color(0, 0, 0, 0.5f)));

    Pixels px = Grab();
    list.Clear();
    auto green = [](glm::ivec3 c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    EXPECT_TRUE(green(px.At(60, 40)));
    EXPECT_TRUE(IsSky(px.At(180, 40))) << "past the fill amount the bar is empty";
    EXPECT_TRUE(IsSky(px.At(301, 21))) << "rounded corner";
    glm::ivec3 mid = px.At(340, 60);
    EXPECT_GT(mid.r + mid.g + mid.b, 3 * 240);
    glm::ivec3 in = px.At(440, 70), out = px.At(500, 70);
    EXPECT_TRUE(in.r > 200 && in.g > 200 && in.b < 60);
    EXPECT_TRUE(IsSky(out)) << "outside the clip rect";
    auto magenta = [](glm::ivec3 c) { return c.r > 200 && c.b > 200 && c.g < 60; };
    EXPECT_TRUE(magenta(px.At(600, 260))) << "top-right quadrant of the dial";
    EXPECT_TRUE(IsSky(px.At(560, 260))) << "top-left quadrant of the dial";
    EXPECT_TRUE(IsSky(px.At(600, 220))) << "bottom-right quadrant of the dial";
    glm::ivec3 dim = px.At(cx, cy);
    EXPECT_NEAR(dim.r, 115, 25) << "half-black over red";
}

TEST_F(GlFixture, UiTexturesAndGlyphCoverageAreSampledUpright) {
    BoxScene s;
    // A 2x2 picture: top row red, bottom row blue (rows run top-down).
    const unsigned char img[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    int tex = TextureRegistry::Current().Create(2, 2, img);
    ASSERT_GT(tex, 0);
    // A coverage texture: full alpha on the left column, none on the right.
    const unsigned char cov[16] = {255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 0};
    int glyph = TextureRegistry::Current().Create(2, 2, cov);
    auto& list = DrawList2D::Frame();
    list.Clear();
    UiQuad q;
    q.p[0] = {20, 20};
    q.p[1] = {120, 20};
    q.p[2] = {120, 120};
    q.p[3] = {20, 120};
    q.size = {100, 100};
    q.texture = tex;
    list.quads.push_back(q);
    UiQuad g = q;
    for (auto& p : g.p) p.x += 200;
    g.texture = glyph;
    g.coverage = true;
    g.color = Color(0, 1, 0, 1);
    list.quads.push_back(g);
    Pixels px = Grab();
    list.Clear();
    glm::ivec3 upper = px.At(70, 110), lower = px.At(70, 30);
    EXPECT_GT(upper.r, 200);
    EXPECT_LT(upper.b, 60);
    EXPECT_GT(lower.b, 200);
    EXPECT_LT(lower.r, 60);
    glm::ivec3 inked = px.At(225, 70), blank = px.At(315, 70);
    EXPECT_TRUE(inked.g > 200 && inked.r < 60) << "coverage tints with the quad colour";
    EXPECT_TRUE(IsSky(blank));
    TextureRegistry::Current().Release(tex);
    TextureRegistry::Current().Release(glyph);
}

TEST_F(GlFixture, ScreenSizeFollowsTheDrawable) {
    EXPECT_EQ(engine_->screenWidth, render_->window()->drawableWidth());
    EXPECT_EQ(engine_->screenHeight, render_->window()->drawableHeight());
    EXPECT_GT(engine_->screenWidth, 0);
}

TEST_F(GlFixture, ShadowsFallFromTheFirstFrameAndFollowTheCaster) {
    // Looking straight down at a grey ground; the sun comes from behind at 60 degrees, so a box
    // standing at the origin throws its shadow towards +Z.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform().SetPosition({0, 12, 0});
    cam->transform().SetEulerAngles({90, 0, 0});
    cam->AddComponent<Camera>();
    auto* look = cam->AddComponent<RenderSettings>();
    look->fog = false;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({60, 0, 0});
    sun->AddComponent<Light>()->shadowStrength = 1.0f;
    auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    ground->shape.kind = "plane";
    ground->shape.size = {40, 0, 40};
    ground->material.color = Color(0.7f, 0.7f, 0.7f, 1);
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({0, 1, 0});
    box->AddComponent<MeshRenderer>();

    auto brightness = [](glm::ivec3 c) { return c.r + c.g + c.b; };
    Pixels first = Grab();
    glm::ivec2 shade = Project({0, 0, 1.1f}), open = Project({0, 0, -1.6f});
    EXPECT_LT(brightness(first.At(shade.x, shade.y)) * 10, brightness(first.At(open.x, open.y)) * 8)
        << "the ground behind the box is in its shadow";
    // The shadow moves with the box.
    box->transform().SetPosition({4, 1, 0});
    Pixels moved = Grab();
    EXPECT_NEAR(brightness(moved.At(shade.x, shade.y)), brightness(moved.At(open.x, open.y)), 12);
    glm::ivec2 newShade = Project({4, 0, 1.1f});
    EXPECT_LT(brightness(moved.At(newShade.x, newShade.y)) * 10, brightness(moved.At(open.x, open.y)) * 8);
}

TEST_F(GlFixture, LinesSpritesParticlesAndTexturedMaterialsReachThePicture) {
    BoxScene s;
    s.holder->SetActive(false);
    // A thick green line across the left of the view.
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->positions = {{-2.0f, -1.0f, 5}, {-2.0f, 1.0f, 5}};
    line->SetWidth(0.2f);
    line->SetColor(Color(0, 1, 0, 1));
    // A sprite on the right: a 2x2 picture, top row yellow, bottom row cyan.
    const unsigned char img[16] = {255, 255, 0, 255, 255, 255, 0, 255, 0, 255, 255, 255, 0, 255, 255, 255};
    GameObject* spriteGo = GameObject::Create("Sprite");
    spriteGo->transform().SetPosition({2, 0, 5});
    auto* sprite = spriteGo->AddComponent<SpriteRenderer>();
    sprite->textureId = TextureRegistry::Current().Create(2, 2, img);
    sprite->size = {1, 1};
    // A textured box from a PNG resource, low in the middle.
    std::string root = TempPath("res");
    std::filesystem::create_directories(root + "/Textures");
    std::vector<uint8_t> magenta(4 * 4 * 4);
    for (size_t i = 0; i < magenta.size(); i += 4) magenta[i] = magenta[i + 2] = magenta[i + 3] = 255;
    ASSERT_TRUE(ScreenshotQueue::WritePng(root + "/Textures/magenta.png", 4, 4, magenta));
    GlTextures::SetResourceRoot(root);
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetPosition({0, -1.2f, 5});
    auto* cr = crate->AddComponent<MeshRenderer>();
    cr->shape.size = glm::vec3(0.6f);
    cr->material.texture = "Textures/magenta";
    cr->material.unlit = true;
    // A burst of additive white particles high in the middle.
    GameObject* fx = GameObject::Create("Sparks");
    fx->transform().SetPosition({0, 1.2f, 5});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->emissionRate = 0;
    ps->startSpeed = 0;
    ps->shapeRadius = 0;
    ps->startSize = 0.5f;
    ps->startLifetime = 10;
    ps->additive = true;
    ps->Emit(3);

    Pixels px = Grab();
    glm::ivec2 l = Project({-2.0f, 0, 5}), sTop = Project({2, 0.25f, 5}), sBottom = Project({2, -0.25f, 5});
    glm::ivec2 c = Project({0, -1.2f, 5 - 0.3f}), p = Project({0, 1.2f, 5});
    glm::ivec3 lc = px.At(l.x, l.y), top = px.At(sTop.x, sTop.y), bottom = px.At(sBottom.x, sBottom.y);
    glm::ivec3 cc = px.At(c.x, c.y), pc = px.At(p.x, p.y);
    EXPECT_TRUE(lc.g > 200 && lc.r < 60 && lc.b < 60) << "line";
    EXPECT_TRUE(top.r > 200 && top.g > 200 && top.b < 60) << "sprite upright: yellow on top";
    EXPECT_TRUE(bottom.r < 60 && bottom.g > 200 && bottom.b > 200) << "sprite: cyan below";
    EXPECT_TRUE(cc.r > 200 && cc.b > 200 && cc.g < 60) << "texture from the resource folder";
    EXPECT_GT(pc.r + pc.g + pc.b, 3 * 230) << "additive particles brighten the sky";
    GlTextures::SetResourceRoot(QF_RESOURCE_DIR);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

TEST_F(GlFixture, MeshesOutsideTheViewAreSkippedButEdgeOnesDrawn) {
    BoxScene s;
    float halfWidth = std::tan(glm::radians(30.0f)) * (float(engine_->screenWidth) / engine_->screenHeight) * 5.0f;
    RedBox("FarRight", {halfWidth + 3, 0, 5});
    RedBox("Behind", {0, 0, -5});
    // Its centre is 0.3 m past the left edge of the view; its inner half still shows.
    RedBox("Edge", {-halfWidth - 0.3f, 0, 5});
    Pixels px = Grab();
    EXPECT_EQ(render_->backend().stats().meshes, 2) << "the middle box and the edge box";
    EXPECT_TRUE(IsRed(px.At(1, engine_->screenHeight / 2))) << "the edge box reaches the first column";
}

TEST_F(GlFixture, ZoomedViewModelPartsShowWhereTheWideViewHasThemAndAreSkippedOutsideIt) {
    BoxScene s;
    s.renderer->viewModel = true;
    const float wideHalf = std::tan(glm::radians(30.0f)) * (float(engine_->screenWidth) / engine_->screenHeight) * 5.0f;
    auto part = [](const char* name, glm::vec3 at) { RedBox(name, at)->viewModel = true; };
    // Past the edge of the zoomed view but inside the wide one: squeezed, it shows.
    part("Side", {wideHalf * 0.75f, 0, 5});
    // Left behind by the camera, as the bow is during the chase.
    part("Behind", {0, 0, -5});
    part("FarLeft", {-wideHalf - 3, 0, 5});
    Camera::main()->zoom = 2.0f;
    Pixels px = Grab();
    EXPECT_EQ(render_->backend().stats().meshes, 2) << "the middle part and the side part";
    const int sideX = int(float(engine_->screenWidth) * (0.5f + 0.5f * 0.75f));
    EXPECT_TRUE(IsRed(px.At(sideX, engine_->screenHeight / 2))) << "the side part where the wide view has it";
    EXPECT_TRUE(IsRed(px.At(engine_->screenWidth / 2, engine_->screenHeight / 2)));
}

namespace {

// A sunlit ground with still boxes spread over it in every direction around the camera.
GameObject* SpreadScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform().SetPosition({0, 2, 0});
    cam->AddComponent<Camera>();
    cam->AddComponent<RenderSettings>()->fog = false;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    ground->shape.kind = "plane";
    ground->shape.size = {200, 0, 200};
    ground->material.color = Color(0.4f, 0.7f, 0.3f, 1);
    for (int i = 0; i < 24; ++i) {
        float a = glm::radians(15.0f * float(i)), d = 6.0f + float(i % 5) * 9.0f;
        GameObject* go = GameObject::Create("Post" + std::to_string(i));
        go->transform().SetPosition({std::sin(a) * d, 1, std::cos(a) * d});
        go->transform().SetLocalScale({1, 2, 1});
        go->AddComponent<MeshRenderer>()->material.color = Color(0.2f + 0.03f * float(i), 0.3f, 0.8f, 1);
    }
    return cam;
}

}  // namespace

TEST_F(GlFixture, StillSceneryIsBuiltOnceWhileTheBowAndArrowsMovePauseComeAndGo) {
    SpreadScene();
    GameObject* bow = GameObject::Create("BOW");
    bow->transform().SetPosition({0, 1.5f, 1});
    bow->AddComponent<MeshRenderer>()->material.color = Color(0.5f, 0.3f, 0.1f, 1);
    for (int f = 0; f < 40; ++f) {  // the bow rides with the camera's opening flight; the scenery settles
        if (f < 20) bow->transform().SetPosition({0, 1.5f, 1.0f - 0.05f * float(f)});
        Frames(1);
    }
    const int settled = render_->backend().stats().stillBuilds;
    ASSERT_GE(settled, 1);

    std::vector<GameObject*> arrows;
    for (int shot = 0; shot < 2; ++shot) {
        for (int f = 0; f < 10; ++f) {  // aiming turns the bow
            bow->transform().SetEulerAngles({0, float(f + shot * 10), 0});
            Frames(1);
        }
        GameObject* arrow = GameObject::Create("Arrow");
        arrow->AddComponent<MeshRenderer>()->shape.size = {0.05f, 0.05f, 0.8f};
        arrows.push_back(arrow);
        for (int f = 0; f < 20; ++f) {  // the flight
            arrow->transform().SetPosition({0, 1.5f, 2.0f + float(f)});
            Frames(1);
        }
        Frames(45);  // the arrow sticks and the bow waits for the next one, longer than it takes to settle
    }
    arrows.front()->SetActive(false);  // an old arrow goes
    Frames(45);
    EXPECT_EQ(render_->backend().stats().stillBuilds, settled)
        << "the bow pausing and an arrow joining or leaving do not rebuild the scenery's batch";
}

TEST_F(GlFixture, StillChunksOutOfViewAreLeftOutAndThePictureIsTheSame) {
    GameObject* cam = SpreadScene();
    auto* gl = dynamic_cast<GlRenderer*>(&render_->backend());
    ASSERT_NE(gl, nullptr);
    Frames(40);
    for (float yaw : {0.0f, 70.0f, 160.0f, 250.0f}) {
        cam->transform().SetEulerAngles({10, yaw, 0});
        gl->SetChunkCulling(false);
        Pixels all = Grab();
        int allTriangles = render_->backend().stats().triangles;
        gl->SetChunkCulling(true);
        Pixels culled = Grab();
        EXPECT_LT(render_->backend().stats().triangles, allTriangles) << "yaw " << yaw << ": chunks behind are left out";
        size_t differ = 0;
        for (size_t i = 0; i < all.rgba.size(); ++i) differ += all.rgba[i] != culled.rgba[i];
        EXPECT_EQ(differ, 0u) << "yaw " << yaw << ": culling drops nothing in view";
    }
}

namespace {

// What moves over SpreadScene's still posts during a shot: the bow by the camera, an arrow that
// flies down the range and out of the sun's box, a target sliding sideways, a lamp swinging (a
// sphere fills its bounds to the edge) and an old arrow.
struct Flight {
    GameObject* bow;
    GameObject* arrow;
    GameObject* target;
    GameObject* lamp;
    GameObject* oldArrow;
    Flight() {
        bow = GameObject::Create("BOW");
        bow->AddComponent<MeshRenderer>()->shape.size = {0.1f, 1.2f, 0.1f};
        arrow = GameObject::Create("Arrow");
        arrow->AddComponent<MeshRenderer>()->shape.size = {0.05f, 0.05f, 0.8f};
        target = GameObject::Create("Target");
        auto* face = target->AddComponent<MeshRenderer>();
        face->shape.kind = "disc";
        face->shape.radius = 1.0f;
        face->shape.thickness = 0.2f;
        target->transform().SetLocalScale({2.0f, 1.0f, 1.0f});  // a wide board
        lamp = GameObject::Create("Lamp");
        lamp->AddComponent<MeshRenderer>()->shape.kind = "sphere";
        oldArrow = GameObject::Create("OldArrow");
        oldArrow->AddComponent<MeshRenderer>()->shape.size = {0.05f, 0.05f, 0.8f};
    }
    // The pose of every moving caster at frame f of the shot (f < 0: before it).
    void At(int f) {
        float t = float(f);
        bow->transform().SetPosition({0.3f, 1.5f, 1.0f});
        bow->transform().SetEulerAngles({0, 10.0f + 0.5f * t, -15.0f});
        arrow->transform().SetPosition({0.2f, 1.5f + 0.04f * t, 2.0f + 2.5f * t});
        arrow->transform().SetEulerAngles({-3.0f, 0, 0});
        target->transform().SetPosition({-4.0f + 0.35f * t, 1.5f, 18.0f});
        target->transform().SetEulerAngles({0, 2.0f * t, 0});
        lamp->transform().SetPosition({3.0f + 1.5f * std::sin(0.2f * t), 3.0f, 10.0f});
        oldArrow->transform().SetPosition({1.0f, 1.2f, 14.0f});
        oldArrow->transform().SetEulerAngles({0, 0, f < 0 ? 0.0f : 20.0f});  // it shook as it struck
        oldArrow->SetActive(f < 20);  // it goes during the flight
    }
};

uint64_t Fnv(const std::vector<uint32_t>& v) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t x : v) h = (h ^ x) * 1099511628211ull;
    return h;
}

}  // namespace

TEST_F(GlFixture, ShadowMapKeptFromTheStillCastersIsTheMapDrawnFromScratchThroughAFlight) {
    // The same shot twice, each from a renderer that has seen nothing (a new context), once with
    // the still casters' map copied back under the moving ones and once drawn from scratch at
    // every change: the sampled map is the same at every frame. The flight loses the context
    // half-way and the camera steps forward far enough to move the sun's box.
    GameObject* cam = SpreadScene();
    Flight flight;
    auto* gl = dynamic_cast<GlRenderer*>(&render_->backend());
    ASSERT_NE(gl, nullptr);
    struct Frame {
        uint64_t hash;
        size_t shaded;  // texels nearer than the far plane
    };
    auto fly = [&](bool reuse) {
        std::vector<Frame> frames;
        gl->SetShadowReuse(reuse);
        cam->transform().SetPosition({0, 2, 0});
        cam->transform().SetEulerAngles({8, 0, 0});
        flight.At(-1);
        EXPECT_TRUE(render_->RecreateContext());
        Frames(2);
        flight.At(0);  // every moving caster has moved once: they are the moving ones for good
        Frames(40);    // and the posts have settled
        std::vector<uint32_t> map;
        // After the lost context the posts settle again (half a second) before the camera steps.
        for (int f = 1; f <= 50; ++f) {
            flight.At(f);
            if (f == 4) EXPECT_TRUE(render_->RecreateContext());
            if (f == 42) cam->transform().SetPosition({0, 2, 9});
            Frames(1);
            if (!gl->ReadShadowMap(map)) {
                ADD_FAILURE() << "the shadow map cannot be read";
                break;
            }
            frames.push_back({Fnv(map), size_t(std::count_if(map.begin(), map.end(), [](uint32_t d) { return d < 0xFFFFFF00u; }))});
        }
        return frames;
    };
    std::vector<Frame> kept = fly(true), scratch = fly(false);
    ASSERT_EQ(kept.size(), scratch.size());
    std::set<uint64_t> distinct;
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].hash, scratch[i].hash) << "frame " << i + 1 << " of the flight";
        EXPECT_GT(scratch[i].shaded, 0u) << "frame " << i + 1 << ": the casters are in the map";
        distinct.insert(scratch[i].hash);
    }
    EXPECT_GT(distinct.size(), kept.size() / 2) << "the moving casters change the map from frame to frame";
}

TEST_F(GlFixture, StillCastersAreDrawnIntoTheShadowMapOnceWhileOnlyMovingCastersMove) {
    SpreadScene();
    Flight flight;
    flight.At(-1);
    Frames(2);
    flight.At(0);
    Frames(40);  // the posts settle; the map is drawn again when something moves next
    flight.At(1);
    Frames(1);
    const int settled = render_->backend().stats().shadowStillDraws;
    ASSERT_GE(settled, 1);
    for (int f = 2; f <= 30; ++f) {
        flight.At(f);
        Frames(1);
    }
    EXPECT_EQ(render_->backend().stats().shadowStillDraws, settled)
        << "the bow, the arrow and the target moving do not draw the posts' shadows again";
}
