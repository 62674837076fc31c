// Canvas scaling and rect placement: anchors, pivots and size deltas on several window sizes.
#include <glm/gtc/quaternion.hpp>

#include "UiTestFixture.h"
#include "support/CaseName.h"

namespace {
using engine::RectTransform;
using engine::UiRect;

struct LayoutCase {
    const char* what;
    int windowW, windowH;
    glm::vec2 anchorMin, anchorMax, pivot, pos, size;
    UiRect expectPx;  // window pixels, bottom-left origin
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what << " at " << c.windowW << "x" << c.windowH; }

// 1280x720 is the reference (scale 1); 1920x1080 scales by 1.5; 800x600 by
// sqrt(800/1280 * 600/720) = 0.7216878, which makes the canvas 1108.5 x 831.4 units.
const LayoutCase kCases[] = {
    {"centred fixed size", 1280, 720, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
    {"bottom-left corner", 1280, 720, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
    {"top-right, pivot top-right", 1280, 720, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1070, 610, 200, 100}},
    {"stretched inset by 10", 1280, 720, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
    {"bottom bar", 1280, 720, {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {-100, 40}, {50, 5, 1180, 40}},
    {"pivot offsets a centred rect", 1280, 720, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {640, 310, 100, 50}},
    {"centred fixed size", 1920, 1080, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {885, 502.5f, 150, 75}},
    {"bottom-left corner", 1920, 1080, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {15, 30, 150, 75}},
    {"top-right, pivot top-right", 1920, 1080, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1605, 915, 300, 150}},
    {"stretched inset by 10", 1920, 1080, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {15, 15, 1890, 1050}},
    {"centred fixed size", 800, 600, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {363.9156f, 281.9578f, 72.16878f, 36.08439f}},
    {"bottom-left corner", 800, 600, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {7.216878f, 14.43376f, 72.16878f, 36.08439f}},
    {"top-right, pivot top-right", 800, 600, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {648.4456f, 520.6144f, 144.3376f, 72.16878f}},
    {"stretched inset by 10", 800, 600, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {7.216878f, 7.216878f, 785.5662f, 585.5662f}},
};

class LayoutTable : public uitest::UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, RectLandsOnExpectedPixels) {
    const LayoutCase& c = GetParam();
    e.screenWidth = c.windowW;
    e.screenHeight = c.windowH;
    engine::GameObject* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("r", canvas, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
    Step();
    UiRect b = rt->ScreenBounds();
    EXPECT_NEAR(b.x, c.expectPx.x, 0.01f) << c.what;
    EXPECT_NEAR(b.y, c.expectPx.y, 0.01f) << c.what;
    EXPECT_NEAR(b.width, c.expectPx.width, 0.01f) << c.what;
    EXPECT_NEAR(b.height, c.expectPx.height, 0.01f) << c.what;
    // rect() is in canvas units, whatever the window.
    float scale = c.expectPx.width / rt->rect().width;
    EXPECT_NEAR(rt->rect().height * scale, c.expectPx.height, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    return qf::CaseName(info.param.what) + "_" + std::to_string(info.param.windowW) + "x" + std::to_string(info.param.windowH);
});

TEST(CanvasScale, MatchesWidthAndHeightEqually) {
    EXPECT_FLOAT_EQ(engine::Canvas::ScaleFactor(1280, 720), 1.0f);
    EXPECT_FLOAT_EQ(engine::Canvas::ScaleFactor(2560, 1440), 2.0f);
    // Twice as wide, same height: halfway in log space, sqrt(2).
    EXPECT_NEAR(engine::Canvas::ScaleFactor(2560, 720), 1.41421356f, 1e-5f);
    // A portrait window of 720x1280.
    EXPECT_NEAR(engine::Canvas::ScaleFactor(720, 1280), 1.0f, 1e-5f);
    EXPECT_NEAR(engine::Canvas::ScaleFactor(720, 1280, {1280, 720}, 0.0f), 0.5625f, 1e-5f);
}

using ChildLayout = uitest::UiFixture;

TEST_F(ChildLayout, ChildAnchorsFollowParentRectAndTransformScale) {
    engine::GameObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
    // Stretched over the top half of the panel, 10 units in from each side.
    RectTransform* top = MakeRect("top", &panel->gameObject(), {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    Step();
    UiRect b = top->ScreenBounds();
    // Panel spans x 540..940, y 260..460 on 1280x720.
    EXPECT_NEAR(b.x, 550, 0.01f);
    EXPECT_NEAR(b.y, 370, 0.01f);
    EXPECT_NEAR(b.width, 380, 0.01f);
    EXPECT_NEAR(b.height, 80, 0.01f);

    // Scaling the panel's Transform scales everything below it about the panel's pivot.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    Step();
    b = top->ScreenBounds();
    EXPECT_NEAR(b.x, 740 - 95, 0.01f);
    EXPECT_NEAR(b.y, 360 + 5, 0.01f);
    EXPECT_NEAR(b.width, 190, 0.01f);
    EXPECT_NEAR(b.height, 40, 0.01f);

    // A quarter turn about z swaps the screen extents.
    panel->transform().SetLocalScale({1, 1, 1});
    panel->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    Step();
    UiRect pb = panel->ScreenBounds();
    EXPECT_NEAR(pb.width, 200, 0.01f);
    EXPECT_NEAR(pb.height, 400, 0.01f);
    EXPECT_NEAR(pb.center().x, 740, 0.01f);
}

TEST_F(ChildLayout, TransformPositionAndAnchoredPositionStayInAgreement) {
    engine::GameObject* canvas = MakeCanvas();
    // Anchored to the right edge: anchoredPosition is relative to that edge, the Transform's
    // local position to the canvas centre.
    RectTransform* rt = MakeRect("r", canvas, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-100, 0}, {50, 50});
    Step();
    EXPECT_NEAR(rt->transform().localPosition().x, 540, 1e-3f);

    // A tween or the game moving the Transform moves the rect; anchoredPosition follows.
    rt->transform().SetLocalPosition({0, 100, -210});
    Step();
    EXPECT_NEAR(rt->anchoredPosition.x, -640, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.y, 100, 1e-3f);
    EXPECT_NEAR(rt->ScreenCenter().x, 640, 1e-3f);
    EXPECT_NEAR(rt->ScreenCenter().y, 460, 1e-3f);
    EXPECT_FLOAT_EQ(rt->transform().localPosition().z, -210);  // z is the game's

    // And the other way round.
    rt->anchoredPosition = {-200, 0};
    Step();
    EXPECT_NEAR(rt->transform().localPosition().x, 440, 1e-3f);
    EXPECT_NEAR(rt->ScreenCenter().x, 1080, 1e-3f);

    // A window resize keeps the anchoring: 200 units from the right edge.
    e.screenWidth = 1920;
    e.screenHeight = 1080;
    Step();
    EXPECT_NEAR(rt->ScreenCenter().x, 1920 - 200 * 1.5f, 1e-3f);
}

TEST_F(ChildLayout, InactiveSubtreesAreNotLaidOutOrLocated) {
    engine::GameObject* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("r", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
    Step();
    ASSERT_TRUE(engine::ScreenLocator::Locate(rt->gameObject()).has_value());
    EXPECT_NEAR(engine::ScreenLocator::Locate(rt->gameObject())->x, 640, 1e-3f);
    canvas->SetActive(false);
    Step();
    EXPECT_FALSE(engine::ScreenLocator::Locate(rt->gameObject()).has_value());
}

}  // namespace

namespace {
// An expanding canvas keeps the whole 1280x720 reference in every window: 4:3 grows it upward,
// 21:9 sideways, and 16:9 is the same as matching width and height.
TEST(CanvasScale, ExpandKeepsTheReferenceWhole) {
    struct Row {
        float w, h, scale;  // the canvas is then w / scale x h / scale units
    };
    for (const Row& r : {Row{1280, 720, 1.0f}, Row{960, 720, 0.75f}, Row{1260, 540, 0.75f}, Row{1280, 576, 0.8f},
                         Row{2560, 1440, 2.0f}})
        EXPECT_FLOAT_EQ(engine::Canvas::ExpandScaleFactor(r.w, r.h), r.scale) << r.w << "x" << r.h;
}

struct SafeCase {
    const char* what;
    engine::SafeAreaInsets insets;
    glm::vec2 anchor;
    bool safe;
    UiRect expectPx;
};
void PrintTo(const SafeCase& c, std::ostream* os) { *os << c.what; }

// A 100x50 box 10 units in from a corner of a 1280x720 window, with a notch of 60 px at the left
// and 40 px at the right and a bar of 20 px at the bottom.
const SafeCase kSafeCases[] = {
    {"top-left without insets", {}, {0, 1}, true, {10, 660, 100, 50}},
    {"top-left in from the notch", {60, 0, 40, 20}, {0, 1}, true, {70, 660, 100, 50}},
    {"bottom-right above the bar", {60, 0, 40, 20}, {1, 0}, true, {1130, 30, 100, 50}},
    {"top-left unflagged stays put", {60, 0, 40, 20}, {0, 1}, false, {10, 660, 100, 50}},
    {"centred in the safe part", {60, 0, 40, 20}, {0.5f, 0.5f}, true, {600, 345, 100, 50}},
};

class SafeAreaTable : public uitest::UiFixture, public ::testing::WithParamInterface<SafeCase> {};

TEST_P(SafeAreaTable, FlaggedRectsKeepOutOfTheInsets) {
    const SafeCase& c = GetParam();
    e.screenWidth = 1280;
    e.screenHeight = 720;
    e.safeArea = c.insets;
    engine::GameObject* canvas = MakeCanvas();
    // Offsets point inward from the anchor; a centred box sits on it.
    glm::vec2 pos = c.anchor == glm::vec2(0.5f) ? glm::vec2(0) : (glm::vec2(1) - 2.0f * c.anchor) * 10.0f;
    RectTransform* rt = MakeRect("r", canvas, c.anchor, c.anchor, c.anchor, pos, {100, 50});
    rt->safeArea = c.safe;
    // A flagged child that fills a flagged box is unchanged: its parent lies in the safe part already.
    RectTransform* fill = MakeRect("fill", &rt->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill->safeArea = true;
    Step();
    UiRect b = rt->ScreenBounds();
    EXPECT_NEAR(b.x, c.expectPx.x, 0.01f);
    EXPECT_NEAR(b.y, c.expectPx.y, 0.01f);
    EXPECT_NEAR(b.width, c.expectPx.width, 0.01f);
    EXPECT_NEAR(b.height, c.expectPx.height, 0.01f);
    if (c.safe) {
        UiRect f = fill->ScreenBounds();
        EXPECT_NEAR(f.x, b.x, 0.01f);
        EXPECT_NEAR(f.width, b.width, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Insets, SafeAreaTable, ::testing::ValuesIn(kSafeCases),
                         [](const auto& info) { return qf::CaseName(info.param.what); });
}  // namespace
