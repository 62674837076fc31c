// Slider dragging and scroll view limits, inertia and normalised position.
#include "UiTestFixture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

namespace {
using engine::RectTransform;

// Builds a bar with a fill and a handle, and records each value the slider notifies in changes, so
// a test can check the notifications on the way as well as the final value.
class SliderTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
        // A 400x40 bar centred on screen: x 440..840 on 1280x720.
        RectTransform* bar = MakeRect("volume", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
        bar->gameObject().AddComponent<engine::Image>();
        slider = bar->gameObject().AddComponent<engine::Slider>();
        // Anchors from {0, 0} to {1, 1} with no extra size make the area as large as the bar, so a
        // fraction of the area is the same fraction of the bar's 400 units.
        RectTransform* fillArea = MakeRect("fillArea", &bar->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Both x anchors start at 0 and the size is zero, so the fill has no width of its own; the
        // widths read in the tests come from the slider's value.
        fill = MakeRect("fill", &fillArea->gameObject(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        fill->gameObject().AddComponent<engine::Image>();
        RectTransform* handleArea = MakeRect("handleArea", &bar->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        handle = MakeRect("handle", &handleArea->gameObject(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0});
        handle->gameObject().AddComponent<engine::Image>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
        Step();
    }
    engine::GameObject* canvas = nullptr;
    engine::Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, DragSetsValueAndMovesFillAndHandle) {
    // The press at x 500 is (500 - 440) / 400 = 0.15 and the release at 740 is (740 - 440) / 400 =
    // 0.75.
    Drag({500, 360}, {740, 360});  // ends 300 of 400 along
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.front(), 0.15f, 1e-4f);  // the press itself sets the value
    EXPECT_NEAR(changes.back(), 0.75f, 1e-4f);
    // Equal neighbours still count as sorted; a value that jumped back during this rightward drag
    // would fail.
    EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end()));
    EXPECT_NEAR(fill->ScreenBounds().width, 300, 0.01f);
    EXPECT_NEAR(fill->ScreenBounds().x, 440, 0.01f);
    EXPECT_NEAR(handle->ScreenCenter().x, 740, 0.01f);

    // Past the ends the value stops at 0 and 1; the drag may leave the bar vertically.
    Drag({740, 360}, {1200, 500});
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    // The press has to land on the bar, here at 0.65, for the slider to take the drag; after that
    // the pointer may run on past the left end at 440.
    Drag({700, 360}, {0, 360});
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    EXPECT_NEAR(fill->ScreenBounds().width, 0, 0.01f);
}

TEST_F(SliderTest, SetValueClampsAndNotifiesOnlyOnChange) {
    slider->SetValue(0.4f);
    slider->SetValue(0.4f);
    slider->SetValue(7);
    // The first 0.4 notifies, the repeated 0.4 does not, and 7 is clamped to 1 and notifies, which
    // makes two entries.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[1], 1.0f);
    slider->SetValueWithoutNotify(0.2f);
    EXPECT_EQ(changes.size(), 2u);
    // Not interactable: the pointer changes nothing.
    slider->interactable = false;
    // On an interactable slider this drag would end at (800 - 440) / 400 = 0.9, so a value still
    // at 0.2 shows the pointer was ignored.
    Drag({500, 360}, {800, 360});
    EXPECT_FLOAT_EQ(slider->value, 0.2f);
}

TEST_F(SliderTest, ReversedAndVerticalDirections) {
    slider->direction = engine::SliderDirection::RightToLeft;
    Tap({540, 360});  // 100 from the left = 0.75 from the right
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
    Step();
    // At 0.75 the fill is 300 wide, and measured back from the right edge at 840 its left edge is
    // 540.
    EXPECT_NEAR(fill->ScreenBounds().x, 540, 0.01f);  // the fill grows from the right edge
    slider->GetComponent<RectTransform>()->sizeDelta = {40, 400};  // y 160..560
    slider->direction = engine::SliderDirection::BottomToTop;
    Step();
    // From the bottom edge this is (260 - 160) / 400 = 0.25.
    Tap({640, 260});
    EXPECT_NEAR(slider->value, 0.25f, 1e-4f);
}

// The content is 1000 high in a view of 200, so it can travel 800 units; the expected positions
// and normalised values below follow from that range.
class ScrollTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
        // A 400x200 view (x 440..840, y 260..460), content 400x1000 hanging from its top edge.
        view = MakeRect("map", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
        view->gameObject().AddComponent<engine::Image>();
        sv = view->gameObject().AddComponent<engine::ScrollView>();
        port = MakeRect("viewport", &view->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Stretched across the width with its pivot on the top edge, the content has
        // anchoredPosition.y 0 when its top is shown and 800 when its bottom is shown, so
        // scrolling down raises y.
        content = MakeRect("content", &port->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
        sv->viewport = port;
        sv->content = content;
        sv->horizontal = false;
        Step();
    }
    engine::GameObject* canvas = nullptr;
    RectTransform *view = nullptr, *port = nullptr, *content = nullptr;
    engine::ScrollView* sv = nullptr;
};

TEST_F(ScrollTest, StartsAtTopAndDragClampsAtBothEnds) {
    EXPECT_NEAR(sv->verticalNormalizedPosition(), 1.0f, 1e-4f);  // top end shown
    // Without inertia the content stays where the pointer left it, so the positions below can be
    // compared closely.
    sv->inertia = false;
    Drag({640, 300}, {640, 420});
    EXPECT_NEAR(content->anchoredPosition.y, 120, 1e-3f);
    EXPECT_NEAR(sv->verticalNormalizedPosition(), 1.0f - 120.0f / 800.0f, 1e-4f);

    // Drag far past the bottom end: content stops with its bottom on the view's bottom.
    Drag({640, 270}, {640, 1400}, 20);
    // From 120, a drag of 1130 upwards would give 1250 if nothing held it at 800.
    EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3f);
    EXPECT_NEAR(sv->verticalNormalizedPosition(), 0.0f, 1e-4f);
    // And past the top end.
    Drag({640, 450}, {640, -900}, 20);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    // Horizontal is locked.
    Drag({500, 300}, {800, 300});
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
}

TEST_F(ScrollTest, FlingCoastsThenStopsAtTheEnd) {
    Drag({640, 270}, {640, 450}, 3);  // fast: 60 units a frame
    float afterRelease = content->anchoredPosition.y;
    EXPECT_GT(sv->velocity().y, 0);
    Step(10);
    EXPECT_GT(content->anchoredPosition.y, afterRelease + 20) << "inertia carries it on";
    float prev = content->anchoredPosition.y;
    // Ten seconds' worth of frames at 60 a second, checked one by one, so that a bounce or a brief
    // overshoot cannot hide behind a correct final position.
    for (int i = 0; i < 600; ++i) {
        Step();
        EXPECT_GE(content->anchoredPosition.y, prev - 1e-3f) << "never drifts back";
        EXPECT_LE(content->anchoredPosition.y, 800 + 1e-3f) << "never passes the end";
        prev = content->anchoredPosition.y;
    }
    // The comparison is exact: a velocity that is merely very small does not count as rest.
    EXPECT_EQ(sv->velocity().y, 0) << "comes to rest";
}

TEST_F(ScrollTest, ElasticSpringsBackAfterOverscroll) {
    sv->movementType = engine::MovementType::Elastic;
    // With inertia off, the way back to the edge has to come from the elastic movement and not
    // from coasting.
    sv->inertia = false;
    Press({640, 450});
    // Ten moves of 30 pull the content 300 down from its top position, so a content that followed
    // the pointer one to one would reach -300.
    for (int i = 1; i <= 10; ++i) MoveTo({640, 450 - 30.0f * i});
    float stretched = content->anchoredPosition.y;
    EXPECT_LT(stretched, 0) << "pulled past the top";
    EXPECT_GT(stretched, -300) << "with resistance";
    // The release is at the last pointer position, so it adds no movement of its own.
    Release({640, 150});
    Step(120);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.05f);
}

TEST_F(ScrollTest, NormalizedPositionScrollsToAnItemAndClipsHits) {
    // A button near the bottom of the content.
    engine::Button* node = MakeButton("level35", &content->gameObject(), {0, -900}, {100, 60});
    // Anchored to the content's top centre, the button's -900 is measured down from the top edge,
    // whatever anchors MakeButton gave it.
    node->GetComponent<RectTransform>()->anchorMin = node->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
    Step();
    // The content's top is at y 460, so the button sits near 460 - 900 = -440, and near 360 once
    // the content has moved up by 800.
    glm::vec2 hidden = node->GetComponent<RectTransform>()->ScreenCenter();
    EXPECT_LT(hidden.y, 260) << "below the viewport";
    EXPECT_NE(ui->Raycast(hidden), &node->gameObject()) << "clipped away";

    sv->SetVerticalNormalizedPosition(0.0f);
    Step();
    EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3f);
    glm::vec2 shown = node->GetComponent<RectTransform>()->ScreenCenter();
    EXPECT_GT(shown.y, 260);
    EXPECT_LT(shown.y, 460);
    Tap(shown);
    EXPECT_EQ(node->clickCount(), 1);
    sv->SetNormalizedPosition({0, 0.5f});
    // Read without a Step in between: the new position must hold as soon as it is set.
    EXPECT_NEAR(sv->verticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition.y, 400, 1e-3f);

    // Drawn quads inside the view carry its clip rect.
    Step();
    // Without this flag the loop would also pass on a frame that drew no clipped quad.
    bool clippedQuad = false;
    for (const engine::UiQuad& q : engine::DrawList2D::Frame().quads)
        if (q.clipped) {
            clippedQuad = true;
            EXPECT_EQ(q.clipRect, glm::vec4(440, 260, 400, 200));
        }
    EXPECT_TRUE(clippedQuad);
}

}  // namespace
