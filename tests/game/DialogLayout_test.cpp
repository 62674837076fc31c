// Every dialog as the player sees it, drawn by the real GL renderer in level 1 at a 16:9 and a 4:3
// window: the panel at its end scale lies inside the window, every label's text fits its rect
// and stays inside the panel, no glyph is missing from the font, text is large enough to read
// and buttons large enough to hit. A PNG of each dialog is left in the temporary folder
// (qf_dialog_<name>_<width>x<height>.png) for a look by eye. Skips where no OpenGL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/AppInfo.h"
#include "progression/Loadingbar.h"
#include "progression/MapManager.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;
using engine::RectTransform;

struct Window {
    int w, h;
};
void PrintTo(const Window& c, std::ostream* os) { *os << c.w << "x" << c.h; }

// Smallest sizes on screen, in window pixels per unit of the canvas scale (1 at 1280x720): the
// least a label may be drawn at, and the least a button may measure across.
constexpr float kMinTextPx = 17.5f;
constexpr float kMinButtonPx = 44.0f;

struct DialogCase {
    const char* label;
    // Opens the dialog in the level scene; the dialog is the HUD's last child afterwards.
    std::function<void(GameObject* hud)> open;
    // The box held to the rules, as a path below the dialog's root; none: the root's first child.
    const char* box = nullptr;
};

// A dialog of the map or the home screen, hung under the level's HUD with the standard opening.
void OpenAtScaleOne(const char* templatePath, GameObject* hud) {
    GameObject* obj = engine::Instantiate(templatePath, &hud->transform());
    ASSERT_NE(obj, nullptr) << templatePath;
    if (auto* rt = obj->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(10, 10);
    if (GameObject* panel = DialogLook::Panel(obj)) panel->transform().SetLocalScale(glm::vec3(1));
}

DialogLoader& Loader() { return *DialogLoader::_instance; }

// The maker's apps list as the feeds leave it: network up and these entries held (no pictures,
// so nothing is fetched). Texts as long as a real store listing's.
void HoldApps(std::vector<AppInfo> apps) {
    Loader().isInternetAvailbale = true;
    Loader().arrlstOurApps = std::move(apps);
    Loader().appSprites.assign(Loader().arrlstOurApps.size(), nullptr);
}
void OpenApps(std::vector<AppInfo> apps) {
    HoldApps(std::move(apps));
    Loader().Dialod_OurApp();
}
std::vector<AppInfo> TwoApps() {
    return {{"Harbour Knots",
             "Tie every knot the old sailors knew, from the bowline<br/> to the monkey's fist, against the tide.", "",
             "https://store.example.org/details?id=com.example.knots"},
            {"Lighthouse Keeper: Night Shift", "Keep the lamp lit.", "",
             "https://store.example.org/details?id=com.example.lights"}};
}

const std::vector<DialogCase>& Cases() {
    static const std::vector<DialogCase> cases = {
        {"LevelExit", [](GameObject*) { Loader().Dialod_LevelExit(); }},
        {"Setting", [](GameObject*) { Loader().Dialod_Setting(); }},
        {"ShopInLevel", [](GameObject*) { Loader().Dialod_Shop(); }},
        {"GemNotEnugh", [](GameObject*) { Loader().Dialog_GemNotEnugh(); }},
        {"network", [](GameObject*) { Loader().Dialod_networkNotReachable(); }},
        {"AdsNotLoad", [](GameObject*) { Loader().Dialog_adsNotLoad(); }},
        {"UnderConstruction", [](GameObject*) { Loader().Dialod_UnderConstruction(); }},
        {"GameWin", [](GameObject*) { Loader().Dialod_GameWin(); }},
        {"GameOver", [](GameObject*) { Loader().Dialod_GameOver(); }},
        {"loading",
         [](GameObject* hud) {
             Loader().SceneName = "1";
             Loader().Dialog_Loading();
             // Held still: the bar is looked at, the scene stays.
             engine::Transform* last = hud->transform().GetChild(hud->transform().childCount() - 1);
             if (auto* bar = last->gameObject().GetComponent<Loadingbar>()) bar->SetEnabled(false);
         }},
        {"LevelInfoDialog", [](GameObject* hud) { OpenAtScaleOne("Dialog/LevelInfoDialog", hud); }},
        {"BowPatternDialog", [](GameObject* hud) { OpenAtScaleOne("Dialog/BowPatternDialog", hud); }},
        {"ShopOnMap", [](GameObject* hud) { OpenAtScaleOne("Dialog/ShopDialog", hud); }},
        {"SettingAtHome", [](GameObject* hud) { OpenAtScaleOne("Dialog/Setting", hud); }},
        {"AdsNotLoadOnMap", [](GameObject* hud) { OpenAtScaleOne("Dialog/AdsNotLoad", hud); }},
        {"GameModeDialog", [](GameObject* hud) { OpenAtScaleOne("Dialog/GameModeDialog", hud); }},
        {"coinSuccess", [](GameObject* hud) { OpenAtScaleOne("Dialog/coinSuccess", hud); }},
        // The online dialogs, opened as on the home screen (the update notice only opens there).
        {"UpdateAvailbleDialog", [](GameObject* hud) { OpenAtScaleOne("Dialog/UpdateAvailbleDialog", hud); }},
        {"OurApps", [](GameObject*) { OpenApps(TwoApps()); }},
        {"ourappPanel0", [](GameObject*) { OpenApps(TwoApps()); }, "panel/face/scroll/viewport/content/0"},
        {"ourappPanel1", [](GameObject*) { OpenApps(TwoApps()); }, "panel/face/scroll/viewport/content/1"},
        {"OurAppsNoApps", [](GameObject*) { OpenApps({}); }},
        {"OurAppsOffline",
         [](GameObject*) {
             HoldApps(TwoApps());
             Loader().isInternetAvailbale = false;
             Loader().Dialod_OurApp();
         }},
        {"pravicypolicyDialog", [](GameObject*) { Loader().Dialog_PrivacyPolicy(); }},
        {"pravicypolicyNoConnection", [](GameObject*) { Loader().Dialog_PrivacyPolicy(); },
         "connectionPanel/message"},
    };
    return cases;
}

bool Inside(const engine::UiRect& inner, const engine::UiRect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// Window pixels per canvas unit along the rect's own x axis (rotation and scale included).
float PixelsPerUnit(const RectTransform& rt) {
    glm::vec2 c[4];
    rt.GetWorldCorners(c);
    float w = rt.rect().width;
    return w > 0 ? glm::length(c[1] - c[0]) / w : 0.0f;
}

std::string PathOf(GameObject* go) {
    std::string p = go->name;
    for (engine::Transform* t = go->transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

class DialogLayout : public qf::SceneFixture, public ::testing::WithParamInterface<std::tuple<Window, size_t>> {
protected:
    void Configure(app::Options& options) override {
        // An offscreen window: nothing else on the display can take its focus (which would stop
        // the game clock), and it takes no focus from anyone else.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        options.engine.headless = false;
        options.engine.windowWidth = std::get<0>(GetParam()).w;
        options.engine.windowHeight = std::get<0>(GetParam()).h;
        options.engine.windowSizeGiven = true;
        options.mode = "arcade";
    }
};

TEST_P(DialogLayout, ReadsWellAtItsEndScale) {
    if (engine().headless) GTEST_SKIP() << "no OpenGL window on this machine";
    const Window win = std::get<0>(GetParam());
    const DialogCase& dc = Cases()[std::get<1>(GetParam())];
    ASSERT_EQ(engine().screenWidth, win.w);
    ASSERT_EQ(engine().screenHeight, win.h);

    // Only the frame the checks look at is drawn: layout, tweens and text run the same undrawn,
    // and the frames before it would cost seconds of software rasterising each case.
    auto* render = engine().GetSystem<engine::RenderSystem>();
    ASSERT_NE(render, nullptr);
    render->SetDrawing(false);

    MapManager::currentlevel = 1;
    ASSERT_TRUE(LoadScene("1"));
    ASSERT_TRUE(RunUntilLog("Level start", 8));
    StepSeconds(2.5f);  // the pre-play banner is gone
    GameObject* hud = Find("Canvas");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(DialogLoader::_instance, nullptr);
    size_t before = hud->transform().childCount();
    dc.open(hud);
    ASSERT_EQ(hud->transform().childCount(), before + 1) << "the dialog did not open under the HUD";
    GameObject* root = &hud->transform().GetChild(before)->gameObject();
    StepSeconds(2.5f);  // the opening tweens and the stars have ended
    ASSERT_FALSE(root->IsMarkedForDestroy());
    engine::Canvas::ForceUpdateCanvases();

    std::string shot = (std::filesystem::temp_directory_path() /
                        ("qf_dialog_" + std::string(dc.label) + "_" + std::to_string(win.w) + "x" +
                         std::to_string(win.h) + ".png")).string();
    EXPECT_TRUE(engine::RequestScreenshot(shot));
    render->SetDrawing(true);
    const uint64_t presented = render->framesPresented();
    Step();
    EXPECT_EQ(render->framesPresented(), presented + 1) << "the checked frame was not drawn";

    auto* canvas = hud->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    const float cs = canvas->scaleFactor();
    GameObject* panel = dc.box ? (root->transform().Find(dc.box) ? &root->transform().Find(dc.box)->gameObject() : nullptr)
                               : DialogLook::Panel(root);
    ASSERT_NE(panel, nullptr) << (dc.box ? dc.box : "the panel");
    ASSERT_TRUE(panel->activeInHierarchy()) << "the box is not shown";
    auto* panelRect = panel->GetComponent<RectTransform>();
    ASSERT_NE(panelRect, nullptr);
    engine::UiRect window{0, 0, float(win.w), float(win.h)};
    engine::UiRect box = panelRect->ScreenBounds();
    EXPECT_TRUE(Inside(box, window, 0.5f)) << "the panel (" << box.x << ", " << box.y << ", " << box.width << " x "
                                           << box.height << ") leaves the window";

    std::vector<engine::Text*> labels;
    panel->GetComponentsInChildren(labels);
    EXPECT_FALSE(labels.empty());
    for (engine::Text* t : labels) {
        if (t->text.empty()) continue;
        auto* rt0 = t->gameObject().GetComponent<RectTransform>();
        if (rt0 && PixelsPerUnit(*rt0) == 0.0f) continue;  // held at scale 0 (a star not earned)
        const std::string where = PathOf(&t->gameObject()) + " \"" + t->text + "\"";
        auto* rt = t->gameObject().GetComponent<RectTransform>();
        ASSERT_NE(rt, nullptr) << where;
        const engine::TextLayoutResult& lay = t->layout();
        const float w = rt->rect().width * cs, h = rt->rect().height * cs;
        EXPECT_LE(lay.width, w + 1.0f) << where << " is wider than its rect";
        EXPECT_LE(lay.height, h + 1.0f) << where << " is taller than its rect";
        for (const engine::LaidGlyph& g : lay.glyphs)
            EXPECT_TRUE(g.cp != U'\uFFFD' && (g.cp != U'?' || t->text.find('?') != std::string::npos))
                << where << " has a glyph the font lacks";
        EXPECT_TRUE(Inside(rt->ScreenBounds(), box, 1.0f)) << where << " reaches out of the panel";
        const float px = t->appliedFontSize() * PixelsPerUnit(*rt);
        EXPECT_GE(px, kMinTextPx * cs) << where << " is drawn at " << px << " px";
    }

    std::vector<engine::Button*> buttons;
    panel->GetComponentsInChildren(buttons);
    for (engine::Button* b : buttons) {
        auto* rt = b->gameObject().GetComponent<RectTransform>();
        ASSERT_NE(rt, nullptr);
        engine::UiRect r = rt->ScreenBounds();
        EXPECT_GE(std::min(r.width, r.height), kMinButtonPx * cs)
            << PathOf(&b->gameObject()) << " measures " << r.width << " x " << r.height << " px";
        EXPECT_TRUE(Inside(r, box, 1.0f)) << PathOf(&b->gameObject()) << " reaches out of the panel";
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Window, size_t>>& info) {
    const Window w = std::get<0>(info.param);
    return std::string(Cases()[std::get<1>(info.param)].label) + "_" + std::to_string(w.w) + "x" + std::to_string(w.h);
}

INSTANTIATE_TEST_SUITE_P(Windows, DialogLayout,
                         ::testing::Combine(::testing::Values(Window{1280, 720}, Window{960, 720}),
                                            ::testing::Range(size_t(0), Cases().size())),
                         CaseName);

}  // namespace
