// Every screen of the game and every dialog on it, laid out at the window shapes phones have
// (16:9, 4:3, 2:1, 20:9, 21:9), with and without a notch's safe area: every button lies inside
// the safe area and is large enough to hit, no label is cut by its rect or leaves the safe area,
// and no label or button lies over another one of the same layer (a dialog over the HUD is a
// layer of its own). The 3D signs a player must see or touch (the level's back sign, the home
// screen's targets) take part as if they were widgets. Runs headless: the null backend lays the
// UI out exactly as the window would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogLoader.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "online/AppInfo.h"
#include "platform/ads/AdOverlay.h"
#include "progression/Loadingbar.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;
using engine::RectTransform;
using engine::UiRect;

struct Shape {
    const char* label;
    int w, h;
    engine::SafeAreaInsets safe;
    float dpi = 160.0f;  // the screen's density: 160 is one pixel a dp
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.label; }

// A notch on the left or right of a landscape phone and the home bar along its bottom.
constexpr engine::SafeAreaInsets kNotch{64, 0, 64, 28};
const Shape kShapes[] = {
    {"16x9", 1280, 720, {}},       {"4x3", 960, 720, {}},         {"2x1", 1280, 640, {}},
    {"20x9", 1280, 576, {}},       {"21x9", 1260, 540, {}},       {"2x1Notch", 1280, 640, kNotch},
    {"20x9Notch", 1280, 576, kNotch}, {"21x9Notch", 1260, 540, kNotch}, {"16x9Notch", 1280, 720, kNotch},
    // A 6-inch 20:9 phone at 400 dpi, and a 19.5:9 one at 420 with its notch (in its pixels).
    {"Phone400dpi", 2190, 985, {}, 400.0f}, {"Phone420dpiNotch", 2340, 1080, {118, 0, 118, 50}, 420.0f},
};

// The least a button may measure across, in pixels of the 1280x720 reference screen.
constexpr float kMinButtonPx = 44.0f;
// The least a finger's target measures on the screen itself, in dp (1/160 inch).
constexpr float kMinTouchDp = 48.0f;

std::string PathOf(const GameObject* go) {
    std::string p = go->name;
    for (const engine::Transform* t = go->transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

bool Inside(const UiRect& inner, const UiRect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// Overlap deeper than `slack` pixels on both axes.
bool Overlap(const UiRect& a, const UiRect& b, float slack) {
    UiRect i = a.Intersect(b);
    return i.width > slack && i.height > slack;
}

std::string Box(const UiRect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

bool IsAncestor(const GameObject* a, const GameObject* of) {
    for (const engine::Transform* t = &of->transform(); t; t = t->parent())
        if (&t->gameObject() == a) return true;
    return false;
}

// A layer: an object whose rect stretches over its parent with an image behind it (a dialog's
// backdrop, the map's scroll view), or the canvas itself.
bool IsLayer(const GameObject& go) {
    auto* rt = go.GetComponent<RectTransform>();
    auto* img = go.GetComponent<engine::Image>();
    return rt && img && rt->anchorMin == glm::vec2(0) && rt->anchorMax == glm::vec2(1);
}

struct Item {
    const GameObject* go;
    const GameObject* layer;   // the nearest layer up from the object
    const GameObject* button;  // the button it is or belongs to, if any
    UiRect box;                // window pixels: a label's ink, a button's rect
    bool isButton;
    std::string what;
    std::string text;          // a label's words
};

// Window pixels per canvas unit along the rect's own x axis (rotation and scale included).
float PixelsPerUnit(const RectTransform& rt) {
    glm::vec2 c[4];
    rt.GetWorldCorners(c);
    float w = rt.rect().width;
    return w > 0 ? glm::length(c[1] - c[0]) / w : 0.0f;
}

// Where a label's lines are drawn inside its rect (the text's own alignment), window pixels. The
// lines' leading above the capitals and below the baseline is left out.
UiRect InkBox(engine::Text& t, const RectTransform& rt, float cs) {
    const engine::TextLayoutResult& lay = t.layout();
    UiRect r = rt.rect();
    float w = lay.width / cs, h = lay.height / cs;
    int a = int(t.alignment), hz = a % 3, v = a / 3;
    float x = hz == 0 ? r.x : hz == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    float top = v == 0 ? r.y + r.height : v == 1 ? r.y + (r.height + h) * 0.5f : r.y + h;
    float lead = lay.lines.empty() ? 0.0f : 0.15f * lay.lines.front().height / cs;
    glm::vec4 lo = rt.screenMatrix() * glm::vec4(x, top - h + lead, 0, 1);
    glm::vec4 hi = rt.screenMatrix() * glm::vec4(x + w, top - lead, 0, 1);
    return UiRect::FromMinMax(glm::min(glm::vec2(lo), glm::vec2(hi)), glm::max(glm::vec2(lo), glm::vec2(hi)));
}

UiRect Bounds(const std::vector<glm::vec2>& pts) {
    glm::vec2 lo = pts.front(), hi = pts.front();
    for (glm::vec2 p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return UiRect::FromMinMax(lo, hi);
}

// `over` lies on an image drawn after `under` (a later branch below their common parent) whose
// rect holds all of `under`: a cover, such as a lock over a card.
bool Covers(const GameObject* over, const GameObject* under) {
    auto* ur = under->GetComponent<RectTransform>();
    if (!ur) return false;
    for (const engine::Transform* t = &over->transform(); t && t->parent(); t = t->parent()) {
        const engine::Transform* parent = t->parent();
        if (!IsAncestor(&parent->gameObject(), under)) continue;
        // t is over's branch below the common parent; find under's branch.
        const engine::Transform* u = &under->transform();
        while (u->parent() != parent) u = u->parent();
        const auto& kids = parent->children();
        auto pos = [&](const engine::Transform* k) { return std::find(kids.begin(), kids.end(), k) - kids.begin(); };
        if (pos(t) <= pos(u)) return false;
        for (const engine::Transform* c = &over->transform(); c != parent; c = c->parent()) {
            auto* img = c->gameObject().GetComponent<engine::Image>();
            auto* rt = c->gameObject().GetComponent<RectTransform>();
            if (img && rt && Inside(ur->ScreenBounds(), rt->ScreenBounds(), 1.0f)) return true;
        }
        return false;
    }
    return false;
}

class ScreenLayout : public qf::SceneFixture, public ::testing::WithParamInterface<std::tuple<Shape, std::string>> {
protected:
    void Configure(app::Options& options) override { options.mode = "arcade"; }

    const Shape& shape() const { return std::get<0>(GetParam()); }

    void SetShape() {
        engine().screenWidth = shape().w;
        engine().screenHeight = shape().h;
        engine().safeArea = shape().safe;
        engine().dpi = shape().dpi;
    }
    float TouchPx() const { return kMinTouchDp * shape().dpi / 160.0f; }

    UiRect SafeArea() const {
        const auto& s = shape().safe;
        return {float(s.left), float(s.bottom), float(shape().w - s.left - s.right), float(shape().h - s.top - s.bottom)};
    }

    // The reference screen's 1280x720 scaled into the window whole: what a button's least size
    // is measured in.
    float CanvasScale() const {
        return std::min(float(shape().w) / 1280.0f, float(shape().h) / 720.0f);
    }

    // A 3D sign's box on screen from points of its own space.
    void AddSign(const char* name, const std::vector<glm::vec3>& local, bool isButton) {
        GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name;
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        std::vector<glm::vec2> pts;
        for (glm::vec3 p : local) {
            glm::vec3 s = cam->WorldToScreenPoint(go->transform().TransformPoint(p));
            ASSERT_GT(s.z, 0) << name << " is behind the camera";
            pts.emplace_back(s.x, s.y);
        }
        signs_.push_back({go, nullptr, isButton ? go : nullptr, Bounds(pts), isButton, std::string(name) + " (3D)"});
    }
    // The corners of a box collider, a sign one touches.
    void AddTouchSign(const char* name) {
        GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name;
        auto* box = go->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << name;
        glm::vec3 h = box->size * 0.5f;
        AddSign(name, {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}}, true);
    }
    // A round face in the object's x-y plane, a thing one must see.
    void AddDiscSign(const char* name, float radius) {
        std::vector<glm::vec3> pts;
        for (int i = 0; i < 24; ++i) {
            float a = float(i) * 6.2831853f / 24.0f;
            pts.emplace_back(radius * std::cos(a), radius * std::sin(a), 0.0f);
        }
        AddSign(name, pts, false);
    }

    // Lays out and checks everything shown now; `where` names the screen in the messages.
    void CheckScreen(const std::string& where) {
        engine::Canvas::ForceUpdateCanvases();
        const float cs = CanvasScale();
        const UiRect safe = SafeArea();
        std::vector<Item> items;
        std::vector<const GameObject*> scrollContents;

        std::function<void(GameObject&, const GameObject*, const GameObject*)> visit =
            [&](GameObject& go, const GameObject* layer, const GameObject* button) {
                if (!go.activeSelf() || go.IsMarkedForDestroy()) return;
                auto* rt = go.GetComponent<RectTransform>();
                if (rt && PixelsPerUnit(*rt) == 0.0f) return;  // held at scale 0
                if (IsLayer(go)) layer = &go;
                if (auto* sv = go.GetComponent<engine::ScrollView>(); sv && sv->viewport && sv->content) {
                    // What scrolls is clipped to the view; the view itself keeps to the safe area.
                    UiRect v = sv->viewport->ScreenBounds();
                    EXPECT_TRUE(Inside(v, safe, 0.5f)) << where << ": the view " << PathOf(&go) << " " << Box(v)
                                                       << " leaves the safe area " << Box(safe);
                    scrollContents.push_back(&sv->content->gameObject());
                }
                for (const GameObject* c : scrollContents)
                    if (&go == c) return;
                bool isButton = go.GetComponent<engine::Button>() || go.GetComponent<engine::Slider>();
                if (isButton) button = &go;
                if (rt && isButton) items.push_back({&go, layer, button, rt->ScreenBounds(), true, PathOf(&go)});
                if (auto* t = go.GetComponent<engine::Text>(); t && rt && rt->canvas() && !t->text.empty() && t->color.a > 0) {
                    const float ts = rt->canvas()->scaleFactor();  // the label's pixels per canvas unit
                    const engine::TextLayoutResult& lay = t->layout();
                    const std::string what = PathOf(&go) + " \"" + t->text + "\"";
                    EXPECT_LE(lay.width, rt->rect().width * ts + 1.0f) << where << ": " << what << " is cut (too wide)";
                    EXPECT_LE(lay.height, rt->rect().height * ts + 1.0f) << where << ": " << what << " is cut (too tall)";
                    items.push_back({&go, layer, button, InkBox(*t, *rt, ts), false, what, t->text});
                }
                for (engine::Transform* k : go.transform().children()) visit(k->gameObject(), layer, button);
            };
        for (engine::Canvas* c : engine::Canvas::Enabled())
            if (c->isActiveAndEnabled() && !c->transform().parent()) visit(c->gameObject(), &c->gameObject(), nullptr);
        ASSERT_FALSE(items.empty()) << where;
        CheckFingerReach(where);
        // The signs belong to the screen's first layer: the scene's own canvas.
        for (Item s : signs_) {
            s.layer = items.front().layer;
            items.push_back(s);
        }

        for (const Item& it : items) {
            if (it.isButton) {
                EXPECT_TRUE(Inside(it.box, safe, 0.5f))
                    << where << ": the button " << it.what << " " << Box(it.box) << " leaves the safe area " << Box(safe);
                if (it.go->GetComponent<engine::Button>() || it.go->GetComponent<engine::Slider>() || !it.button)
                    EXPECT_GE(std::min(it.box.width, it.box.height), kMinButtonPx * cs - 0.5f)
                        << where << ": the button " << it.what << " measures " << Box(it.box);
                // A sign in the scene is touched where its collider is.
                if (!it.go->GetComponent<RectTransform>())
                    EXPECT_GE(std::min(it.box.width, it.box.height), TouchPx() - 0.5f)
                        << where << ": the sign " << it.what << " is touched over " << Box(it.box);
            } else {
                EXPECT_TRUE(Inside(it.box, safe, 1.0f))
                    << where << ": " << it.what << " " << Box(it.box) << " leaves the safe area " << Box(safe);
            }
        }
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Item &a = items[i], &b = items[j];
                if (a.layer != b.layer) continue;
                // A button's own caption and icon lie on it.
                if ((a.button && a.button == b.button) || IsAncestor(a.go, b.go) || IsAncestor(b.go, a.go)) continue;
                // A box laid over a part of the card on purpose (a lock over a bow not owned).
                if (Covers(a.go, b.go) || Covers(b.go, a.go)) continue;
                // A shadow under a title is the same words.
                if (!a.text.empty() && a.text == b.text) continue;
                EXPECT_FALSE(Overlap(a.box, b.box, 1.0f))
                    << where << ": " << a.what << " " << Box(a.box) << " lies over " << b.what << " " << Box(b.box);
            }
    }

    // The button (or slider) a pixel reaches, if any.
    static const GameObject* ButtonAt(glm::vec2 p) {
        auto* ui = engine::Engine::Current()->GetSystem<engine::UiSystem>();
        for (const GameObject* g = ui->Raycast(p); g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
            for (auto& c : g->components())
                if (auto* h = dynamic_cast<engine::PointerHandler*>(c.get()); h && h->HandlesPress()) return g;
        return nullptr;
    }

    // Every button a press at its centre reaches is reached by a finger anywhere in a square of
    // kMinTouchDp about that centre: a press just inside each side of the square lands on it, or
    // on a neighbouring button drawn there.
    void CheckFingerReach(const std::string& where) {
        const float half = TouchPx() * 0.5f - 1.0f;
        std::vector<const GameObject*> buttons;
        for (auto* b : GameObject::FindObjectsOfType<engine::Button>()) buttons.push_back(&b->gameObject());
        for (auto* b : GameObject::FindObjectsOfType<engine::Slider>()) buttons.push_back(&b->gameObject());
        for (const GameObject* go : buttons) {
            auto* rt = go->GetComponent<RectTransform>();
            if (!rt || !go->activeInHierarchy()) continue;
            const glm::vec2 c = rt->ScreenCenter();
            if (ButtonAt(c) != go) continue;  // covered, scrolled away or not on screen
            for (glm::vec2 d : {glm::vec2(-half, 0), glm::vec2(half, 0), glm::vec2(0, -half), glm::vec2(0, half)}) {
                const GameObject* got = ButtonAt(c + d);
                if (got == go) continue;
                // A neighbour nearer to that pixel than this button may take it.
                auto distance = [p = c + d](const GameObject* g) {
                    UiRect r = g->GetComponent<RectTransform>()->ScreenBounds();
                    return glm::length(glm::max(glm::max(glm::vec2(r.x, r.y) - p, p - glm::vec2(r.x + r.width, r.y + r.height)), glm::vec2(0)));
                };
                // The node's own other button (a map level and its open look), or another touch
                // target drawn right there (the page of a web view), takes it as well.
                const bool neighbour = got && (IsAncestor(got, go) || IsAncestor(go, got) || distance(got) <= distance(go));
                auto* ui = engine::Engine::Current()->GetSystem<engine::UiSystem>();
                const GameObject* raw = ui->Raycast(c + d);
                // Covered there by something drawn over the button's own tree (the map's header
                // over a level scrolled under it, a web view's page): not the button's to take.
                if (!got && raw && !IsAncestor(raw, go)) continue;
                EXPECT_TRUE(neighbour) << where << ": a finger " << d.x << ", " << d.y << " px from the centre of "
                                       << PathOf(go) << " " << Box(rt->ScreenBounds()) << " reaches "
                                       << (raw ? PathOf(raw) : std::string("nothing"));
            }
        }
    }

    // Opens a dialog (or a screen of its own over the game, such as an ad), lets its opening end,
    // checks the screen and removes the dialog again.
    void CheckDialog(const std::string& label, const std::function<void()>& open) {
        std::vector<GameObject*> before;
        for (engine::Canvas* c : engine::Canvas::Enabled()) Collect(c->gameObject(), before);
        open();
        StepSeconds(2.5f);  // the opening tweens and the stars have ended
        CheckScreen(label);
        std::vector<GameObject*> after;
        for (engine::Canvas* c : engine::Canvas::Enabled()) Collect(c->gameObject(), after);
        for (GameObject* g : after)
            if (std::find(before.begin(), before.end(), g) == before.end()) engine::Destroy(g);
        Step(2);
    }

    static void Collect(GameObject& root, std::vector<GameObject*>& out) {
        if (!root.transform().parent()) out.push_back(&root);
        for (engine::Transform* k : root.transform().children()) {
            out.push_back(&k->gameObject());
            for (engine::Transform* kk : k->children()) out.push_back(&kk->gameObject());
        }
    }

    std::vector<Item> signs_;
};

DialogLoader& Loader() { return *DialogLoader::_instance; }

void HoldLoadingBar() {
    // Held still: the bar is looked at, the scene stays.
    for (Loadingbar* bar : GameObject::FindObjectsOfType<Loadingbar>()) bar->SetEnabled(false);
}

TEST_P(ScreenLayout, EverythingFitsTheShape) {
    const std::string scene = std::get<1>(GetParam());
    SetShape();
    if (scene == "Level" || scene == "LevelLeftHanded") {
        // Left-handed, the HUD is mirrored: it must fit every shape just as well.
        if (scene == "LevelLeftHanded") engine::PlayerPrefs::SetInt(PrefKeys::LeftHanded, 1);
        MapManager::currentlevel = 1;
        ASSERT_TRUE(LoadScene("1"));
        ASSERT_TRUE(RunUntilLog("Level start", 8));
        StepSeconds(2.5f);  // the pre-play banner is gone
        AddTouchSign("BACK");
        CheckScreen("level 1");
        for (auto& [label, open] : std::vector<std::pair<std::string, std::function<void()>>>{
                 {"LevelExit", [] { Loader().Dialod_LevelExit(); }},
                 {"Setting", [] { Loader().Dialod_Setting(); }},
                 {"Setting, play your way", [this] {
                      Loader().Dialod_Setting();
                      StepSeconds(0.6f);
                      Tap("options");
                  }},
                 {"Shop", [] { Loader().Dialod_Shop(); }},
                 {"GemNotEnugh", [] { Loader().Dialog_GemNotEnugh(); }},
                 {"network", [] { Loader().Dialod_networkNotReachable(); }},
                 {"AdsNotLoad", [] { Loader().Dialog_adsNotLoad(); }},
                 {"UnderConstruction", [] { Loader().Dialod_UnderConstruction(); }},
                 {"GameWin", [] { Loader().Dialod_GameWin(); }},
                 {"GameOver", [] { Loader().Dialod_GameOver(); }},
                 // The ads shown in play: after a won level and for a continue.
                 {"AdInterstitial", [] { platform::ads::AdOverlay::Create(platform::ads::AdOverlay::Kind::Interstitial,
                                                                          "Advertisement", 0); }},
                 {"AdRewardedVideo", [] { platform::ads::AdOverlay::Create(platform::ads::AdOverlay::Kind::RewardedVideo,
                                                                           "Rewarded video", 30); }},
                 {"loading", [] {
                      Loader().SceneName = "1";
                      Loader().Dialog_Loading();
                      HoldLoadingBar();
                  }}})
            CheckDialog("level 1, " + label, open);
    } else if (scene == "Map") {
        ASSERT_TRUE(LoadScene("Map"));
        StepSeconds(1.0f);
        CheckScreen("the map");
        // At least three levels show below the header.
        GameObject* bar = Find("TopBar");
        GameObject* viewport = Find("Viewport");
        ASSERT_TRUE(bar && viewport);
        UiRect view = viewport->GetComponent<RectTransform>()->ScreenBounds();
        const float headerBottom = bar->GetComponent<RectTransform>()->ScreenBounds().y;
        view = view.Intersect(UiRect::FromMinMax({0, 0}, {float(shape().w), headerBottom}));
        int shown = 0;
        for (int n = 1; n <= 35; ++n)
            if (GameObject* node = Find("Level" + std::to_string(n)))
                shown += view.Contains(node->GetComponent<RectTransform>()->ScreenCenter());
        EXPECT_GE(shown, 3) << "levels shown below the header";
        for (auto& [label, open] : std::vector<std::pair<std::string, std::function<void()>>>{
                 {"LevelInfoDialog", [] { Loader().Dialod_LevelInfo(); }},
                 {"BowPatternDialog", [] { Loader().Dialod_BowPattern(); }},
                 {"Shop", [] { Loader().Dialod_Shop(); }},
                 {"Setting", [] { Loader().Dialod_Setting(); }},
                 {"Setting, play your way", [this] {
                      Loader().Dialod_Setting();
                      StepSeconds(0.6f);
                      Tap("options");
                  }},
                 {"GemNotEnugh", [] { Loader().Dialog_GemNotEnugh(); }},
                 {"network", [] { Loader().Dialod_networkNotReachable(); }},
                 {"AdsNotLoad", [] { Loader().Dialog_adsNotLoad(); }},
                 {"coinSuccess", [] { Loader().Dialod_coinRewardSuccess(); }}})
            CheckDialog("the map, " + label, open);
    } else if (scene == "Home") {
        ASSERT_TRUE(LoadScene("Home"));
        StepSeconds(1.0f);
        AddDiscSign("TargetNear", 0.86f);
        AddDiscSign("TargetFar", 0.86f);
        CheckScreen("home");
        Loader().isInternetAvailbale = true;
        Loader().arrlstOurApps = {{"Harbour Knots", "Tie every knot the old sailors knew.", "", "https://store.example.org/k"},
                                  {"Lighthouse Keeper", "Keep the lamp lit.", "", "https://store.example.org/l"}};
        Loader().appSprites.assign(Loader().arrlstOurApps.size(), nullptr);
        signs_.clear();  // a dialog's backdrop hides the range
        for (auto& [label, open] : std::vector<std::pair<std::string, std::function<void()>>>{
                 {"Setting", [] { Loader().Dialod_Setting(); }},
                 {"GameModeDialog", [] { Loader().GameModeDialog(); }},
                 {"OurApps", [] { Loader().Dialod_OurApp(); }},
                 {"UpdateAvailbleDialog", [] { Loader().Dialog_UpdateApp(); }},
                 {"pravicypolicyDialog", [] { Loader().Dialog_PrivacyPolicy(); }},
                 // Online, the page shows in the web view over the dialog.
                 {"pravicypolicyDialog, online", [] {
                      Loader().isInternetAvailbale = true;
                      Loader().Dialog_PrivacyPolicy();
                  }}})
            CheckDialog("home, " + label, open);
    } else {
        ASSERT_TRUE(LoadScene("Practice"));
        StepSeconds(1.0f);
        CheckScreen("practice, how to shoot");
        ASSERT_TRUE(Tap("nextStep"));
        StepSeconds(1.0f);
        CheckScreen("practice");
        ASSERT_TRUE(Tap("OnPause"));
        StepSeconds(1.0f);
        CheckScreen("practice, paused");
    }
}

// The level card's "Best" line stands apart from the boxes above it and the Play button below
// it, at every shape: at least 20 units of the card between its words and either (the gap under the title is 30).
class LevelCard : public ScreenLayout {};

TEST_P(LevelCard, TheRecordLineHasRoomAboveAndBelow) {
    SetShape();
    ASSERT_TRUE(LoadScene("Map"));
    StepSeconds(1.0f);
    Loader().Dialod_LevelInfo();
    StepSeconds(2.5f);
    engine::Canvas::ForceUpdateCanvases();
    GameObject* record = Find("txtRecord");
    ASSERT_NE(record, nullptr);
    auto* rt = record->GetComponent<RectTransform>();
    const float ts = rt->canvas()->scaleFactor();
    const float unit = PixelsPerUnit(*rt);
    const UiRect ink = InkBox(*record->GetComponent<engine::Text>(), *rt, ts);
    for (const char* name : {"Play", "ArrowLimitvalueBox", "targetBox"}) {
        GameObject* g = Find(name);
        ASSERT_NE(g, nullptr) << name;
        const UiRect r = g->GetComponent<RectTransform>()->ScreenBounds();
        const float gap = std::max(r.y - (ink.y + ink.height), ink.y - (r.y + r.height));
        EXPECT_GE(gap / unit, 20.0f) << "the record line " << Box(ink) << " is cramped against " << name << " " << Box(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelCard,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::Values(std::string("Map"))),
                         [](const auto& info) { return std::string(std::get<0>(info.param).label); });

// The settings dialog's bottom row (rate, share, feedback, and in a level the button that leaves
// it) stands centred under the panel, whichever of its buttons the scene shows.
class SettingsRow : public ScreenLayout {};

TEST_P(SettingsRow, IsCentredInThePanel) {
    SetShape();
    const std::string scene = std::get<1>(GetParam());
    if (scene == "Level") {
        MapManager::currentlevel = 1;
        ASSERT_TRUE(LoadScene("1"));
        ASSERT_TRUE(RunUntilLog("Level start", 8));
    } else {
        ASSERT_TRUE(LoadScene(scene));
    }
    StepSeconds(1.0f);
    Loader().Dialod_Setting();
    StepSeconds(2.5f);
    engine::Canvas::ForceUpdateCanvases();
    GameObject* dialog = Find("Setting");
    ASSERT_NE(dialog, nullptr);
    engine::Transform* faceT = dialog->transform().Find("panel/face");
    ASSERT_NE(faceT, nullptr);
    GameObject* face = &faceT->gameObject();
    const UiRect panel = face->GetComponent<RectTransform>()->ScreenBounds();
    float lo = 1e9f, hi = -1e9f;
    int shown = 0;
    for (const char* name : {"rate", "share", "Feedback", "Back"}) {
        GameObject* b = face->transform().Find(name) ? &face->transform().Find(name)->gameObject() : nullptr;
        if (!b || !b->activeInHierarchy()) continue;
        const UiRect r = b->GetComponent<RectTransform>()->ScreenBounds();
        lo = std::min(lo, r.x);
        hi = std::max(hi, r.x + r.width);
        ++shown;
    }
    ASSERT_EQ(shown, scene == "Level" ? 4 : 3);
    EXPECT_NEAR((lo + hi) / 2, panel.center().x, 2.0f) << "the row " << lo << ".." << hi << " under " << Box(panel);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettingsRow,
                         ::testing::Combine(::testing::Values(kShapes[0], kShapes[1], kShapes[4]),
                                            ::testing::Values(std::string("Map"), std::string("Level"))),
                         [](const auto& info) { return std::get<1>(info.param) + "_" + std::get<0>(info.param).label; });

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Shape, std::string>>& info) {
    return std::get<1>(info.param) + "_" + std::get<0>(info.param).label;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::Values(std::string("Home"), std::string("Map"),
                                                              std::string("Practice"), std::string("Level"),
                                                              std::string("LevelLeftHanded"))),
                         CaseName);

}  // namespace
