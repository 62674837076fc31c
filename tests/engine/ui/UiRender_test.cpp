// The UI drawn by the GL backend: a small dialog read back from a screenshot. Skips where no
// OpenGL context can be made (run under xvfb-run, or SDL's offscreen driver is tried).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Install.h"
#include "engine/render/Screenshot.h"
#include "engine/resources/Install.h"
#include "engine/ui/Image.h"
#include "engine/ui/Install.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/Text.h"

namespace {
using namespace engine;

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;  // top row first
    glm::ivec3 At(int x, int y) const {  // bottom-left origin
        const unsigned char* p = &rgba[(size_t(h - 1 - y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

class UiRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine_ = std::make_unique<Engine>();
        EngineConfig c;
        c.headless = false;
        c.windowWidth = 1280;
        c.windowHeight = 720;
        c.windowSizeGiven = true;
        c.fixedDt = 1.0f / 60;
        c.prefsPath = ":memory:";  // no store on disk, so no programs kept outside the test
        InstallResources(*engine_, c);
        InstallRender(*engine_, c);
        InstallUi(*engine_, c);
        if (engine_->headless) GTEST_SKIP() << "no OpenGL context on this machine";
    }
    void TearDown() override { engine_.reset(); }

    RectTransform* Rect(const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }

    Shot Capture(const std::string& name) {
        // Named by process: other runs of the suite on the same machine write theirs at the same time.
        std::string path =
            (std::filesystem::temp_directory_path() / ("qf_ui_" + std::to_string(::getpid()) + "_" + name + ".png")).string();
        std::remove(path.c_str());
        for (int i = 0; i < 3; ++i) engine_->Frame(1.0f / 60);
        EXPECT_TRUE(RequestScreenshot(path));
        engine_->Frame(1.0f / 60);
        Shot s;
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        in.close();
        std::remove(path.c_str());
        EXPECT_TRUE(SpriteCache::Decode(ss.str(), s.w, s.h, s.rgba)) << path;
        return s;
    }

    std::unique_ptr<Engine> engine_;
};

TEST_F(UiRender, DialogPanelTextAndFillsLookRight) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    // Backdrop over the whole screen, then a rounded panel with a title and a progress bar.
    RectTransform* backdrop = Rect("backdrop", canvas, {0, 0}, {0, 0});
    backdrop->anchorMin = {0, 0};
    backdrop->anchorMax = {1, 1};
    backdrop->gameObject().AddComponent<Image>()->color = {0.05f, 0.05f, 0.1f, 1};
    RectTransform* panel = Rect("panel", &backdrop->gameObject(), {0, 0}, {600, 360});
    auto* pimg = panel->gameObject().AddComponent<Image>();
    pimg->color = {0.2f, 0.45f, 0.8f, 1};
    pimg->cornerRadius = 40;
    RectTransform* title = Rect("title", &panel->gameObject(), {0, 120}, {560, 80});
    auto* t = title->gameObject().AddComponent<Text>();
    t->text = "<b>Level 12</b> <color=#FFD700>★★☆</color> ⚙ ←→";
    t->fontSize = 40;
    t->alignment = TextAnchor::MiddleCenter;
    RectTransform* body = Rect("body", &panel->gameObject(), {0, 10}, {520, 100});
    auto* bt = body->gameObject().AddComponent<Text>();
    bt->text = "Hit the <i>centre</i> ring five times with ten arrows to earn three stars.";
    bt->fontSize = 24;
    bt->alignment = TextAnchor::UpperLeft;
    RectTransform* bar = Rect("bar", &panel->gameObject(), {0, -120}, {500, 30});
    auto* bimg = bar->gameObject().AddComponent<Image>();
    bimg->color = {0.9f, 0.2f, 0.2f, 1};
    bimg->cornerRadius = 15;
    bimg->fillMethod = FillMethod::Horizontal;
    bimg->fillAmount = 0.5f;
    RectTransform* dial = Rect("dial", &panel->gameObject(), {230, -120}, {60, 60});
    auto* dimg = dial->gameObject().AddComponent<Image>();
    dimg->color = {0.2f, 0.9f, 0.3f, 1};
    dimg->cornerRadius = 30;
    dimg->fillMethod = FillMethod::Radial360;
    dimg->fillOrigin = 2;
    dimg->fillAmount = 0.75f;

    Shot s = Capture("dialog");
    ASSERT_EQ(s.w, 1280);
    ASSERT_EQ(s.h, 720);
    auto isBackdrop = [](glm::ivec3 c) { return c.r < 30 && c.g < 30 && c.b < 40; };
    auto isPanel = [](glm::ivec3 c) { return c.b > 170 && c.r < 80 && c.g > 90 && c.g < 140; };
    // Panel spans x 340..940, y 180..540. Its corner is cut round; a little inside it is panel.
    EXPECT_TRUE(isBackdrop(s.At(342, 182))) << "rounded corner";
    EXPECT_TRUE(isPanel(s.At(352, 360))) << "left edge, middle";
    EXPECT_TRUE(isPanel(s.At(340 + 40, 180 + 40))) << "inside the corner arc";
    // Title: white and gold ink inside its rect (x 360..920, y 440..520), none above the panel.
    int white = 0, gold = 0;
    for (int y = 440; y < 520; ++y)
        for (int x = 360; x < 920; ++x) {
            glm::ivec3 c = s.At(x, y);
            if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
            if (c.r > 200 && c.g > 170 && c.b < 60) ++gold;
        }
    EXPECT_GT(white, 300) << "title glyphs drawn";
    EXPECT_GT(gold, 100) << "gold stars drawn";
    for (int x = 340; x < 940; ++x) EXPECT_TRUE(isBackdrop(s.At(x, 560))) << "nothing above the panel at x " << x;
    // Progress bar x 390..890 around y 240: the left half red, the right half shows the panel.
    glm::ivec3 barLeft = s.At(500, 360 - 120), barRight = s.At(800, 360 - 120);
    EXPECT_GT(barLeft.r, 200) << "filled half";
    EXPECT_TRUE(isPanel(barRight)) << "unfilled half shows the panel";
    // Radial dial at (870, 240) r 30, filled 3/4 from the top clockwise: the quarter before
    // the top (upper left) is empty.
    EXPECT_GT(s.At(870 + 15, 240 + 15).g, 200) << "upper right filled";
    EXPECT_TRUE(isPanel(s.At(870 - 15, 240 + 15))) << "upper left empty";
    // What a quad leaves out (past a rounded corner, the empty part of a fill) leaves the
    // pixels under it exactly as they were.
    EXPECT_EQ(s.At(342, 182), s.At(20, 20)) << "past the corner: the backdrop as it is";
    EXPECT_EQ(s.At(870 - 15, 240 + 15), s.At(700, 290)) << "the dial's empty quarter: the panel as it is";
}

TEST_F(UiRender, ScrollViewClipsItsContentToTheViewport) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    RectTransform* back = Rect("back", canvas, {0, 0}, {0, 0});
    back->anchorMin = {0, 0};
    back->anchorMax = {1, 1};
    back->gameObject().AddComponent<Image>()->color = {0, 0, 0, 1};
    // View x 440..840, y 260..460; content 1000 tall of alternating red and green 100-unit rows.
    RectTransform* view = Rect("view", canvas, {0, 0}, {400, 200});
    auto* sv = view->gameObject().AddComponent<ScrollView>();
    RectTransform* port = Rect("viewport", &view->gameObject(), {0, 0}, {0, 0});
    port->anchorMin = {0, 0};
    port->anchorMax = {1, 1};
    RectTransform* content = Rect("content", &port->gameObject(), {0, 0}, {0, 1000});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    for (int i = 0; i < 10; ++i) {
        RectTransform* row = Rect("row", &content->gameObject(), {0, -50.0f - 100.0f * i}, {-20, 100});
        row->anchorMin = {0, 1};
        row->anchorMax = {1, 1};
        row->gameObject().AddComponent<Image>()->color = i % 2 ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
    }
    sv->viewport = port;
    sv->content = content;
    sv->horizontal = false;
    engine_->Frame(1.0f / 60);
    sv->SetVerticalNormalizedPosition(0.5f);  // content moved up by 400: rows 4 and 5 show

    Shot s = Capture("scroll");
    auto isRed = [](glm::ivec3 c) { return c.r > 200 && c.g < 40; };
    auto isGreen = [](glm::ivec3 c) { return c.g > 200 && c.r < 40; };
    auto isBlack = [](glm::ivec3 c) { return c.r < 20 && c.g < 20 && c.b < 20; };
    EXPECT_TRUE(isRed(s.At(640, 410))) << "row 4 in the upper half of the view";
    EXPECT_TRUE(isGreen(s.At(640, 310))) << "row 5 in the lower half";
    // Rows run on above and below the view, but nothing is drawn there.
    EXPECT_TRUE(isBlack(s.At(640, 470))) << "above the view";
    EXPECT_TRUE(isBlack(s.At(640, 250))) << "below the view";
    EXPECT_TRUE(isBlack(s.At(640, 100)));
}

}  // namespace
