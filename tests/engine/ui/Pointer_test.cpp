// UI hit testing ahead of the 3D scene, and button press/release rules.
#include "UiTestFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/CaseName.h"

namespace {
using engine::Button;
using engine::GameObject;

// Simulates pointer input over UI canvases and checks who receives it: a widget, or the scene
// behind. SetUp puts a PointerProbe on an object outside the canvas and makes an empty canvas; a
// test then adds widgets and drives the pointer through the fixture's Press, MoveTo, Release, Tap
// and Drag. Results are read back from click counts, the probe's flags and the input's captured
// flag, which must tell the same story: while a press is captured, the probe sees nothing of it.
// PassThrough runs one press against a table of widget states.
class HitTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        probe = GameObject::Create("game")->AddComponent<uitest::PointerProbe>();
        canvas = MakeCanvas();
    }
    uitest::PointerProbe* probe = nullptr;
    GameObject* canvas = nullptr;
    // Middle of a 1280x720 window. The canvas scale is 1 at that size, so an offset in pixels
    // equals the same offset in canvas units.
    const glm::vec2 centre{640, 360};
};

// The buttons span x 540..740 and 590..790. The centre at 640 lies in both, while 560 lies only in
// the lower one, which shows that it can be clicked where it is not covered.
TEST_F(HitTest, LaterSiblingOnTopTakesThePress) {
    Button* below = MakeButton("below", canvas, {0, 0}, {200, 200});
    Button* above = MakeButton("above", canvas, {50, 0}, {200, 200});
    Tap(centre);  // inside both
    EXPECT_EQ(above->clickCount(), 1);
    EXPECT_EQ(below->clickCount(), 0);
    Tap(centre + glm::vec2(-80, 0));  // only the lower one is there
    EXPECT_EQ(below->clickCount(), 1);
    EXPECT_EQ(above->clickCount(), 1);
}

// The front canvas is made first, so going by creation order alone would give the press to the
// wrong button.
TEST_F(HitTest, HigherSortOrderCanvasIsOnTopWhateverTheCreationOrder) {
    GameObject* front = MakeCanvas("front", 5);
    Button* onFront = MakeButton("onFront", front, {0, 0}, {100, 100});
    GameObject* back = MakeCanvas("back", 1);  // created later, sorted below
    Button* onBack = MakeButton("onBack", back, {0, 0}, {100, 100});
    Tap(centre);
    EXPECT_EQ(onFront->clickCount(), 1);
    EXPECT_EQ(onBack->clickCount(), 0);
}

TEST_F(HitTest, PressOnWidgetIsCapturedUntilItsReleaseFrame) {
    MakeButton("b", canvas, {0, 0}, {100, 100});
    Press(centre);
    EXPECT_TRUE(e.input().captured);
    EXPECT_FALSE(probe->sawDown);
    EXPECT_FALSE(probe->sawHeld);
    MoveTo(centre + glm::vec2(300, 0));  // dragging off the widget keeps it captured
    EXPECT_TRUE(e.input().captured);
    Release(centre + glm::vec2(300, 0));
    EXPECT_TRUE(e.input().captured);  // the release frame too
    EXPECT_FALSE(probe->sawHeld);
    EXPECT_FALSE(probe->sawUp);
    // Capture outlasts the release by one frame, so it takes this extra frame before the flag may
    // be expected to drop.
    Step();
    EXPECT_FALSE(e.input().captured);

    // The next press, on empty screen, reaches the game.
    Press(centre + glm::vec2(300, 0));
    EXPECT_FALSE(e.input().captured);
    EXPECT_TRUE(probe->sawDown);
    EXPECT_TRUE(probe->sawHeld);
}

// The owner of a gesture is settled at the press. This one starts at x 1040, clear of the button's
// 590..690, so passing over the button and even releasing there must neither capture the pointer
// nor click.
TEST_F(HitTest, PressStartedOnTheSceneStaysWithTheSceneOverWidgets) {
    Button* b = MakeButton("b", canvas, {0, 0}, {100, 100});
    Press(centre + glm::vec2(400, 0));
    MoveTo(centre);  // aiming drag passes over the button
    EXPECT_FALSE(e.input().captured);
    Release(centre);
    EXPECT_TRUE(probe->sawUp);
    EXPECT_EQ(b->clickCount(), 0);
}

// What lets a press through to the scene, and what does not.
struct PassCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they can
    // reach is the widget passed in.
    void (*setup)(GameObject& widget);
    // One flag drives three checks: the probe sees the press, the input is not captured, and the
    // raycast finds nothing.
    bool reachesScene;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.what; }
const PassCase kPassCases[] = {
    {"an active raycast target holds it", [](GameObject&) {}, false},
    {"a fully transparent image still holds it (dialog backdrops)",
     [](GameObject& w) { w.GetComponent<engine::Image>()->color.a = 0; }, false},
    {"an inactive widget lets it through", [](GameObject& w) { w.SetActive(false); }, true},
    {"an inactive parent lets it through", [](GameObject& w) { w.transform().parent()->gameObject().SetActive(false); }, true},
    {"raycastTarget off lets it through", [](GameObject& w) { w.GetComponent<engine::Image>()->raycastTarget = false; }, true},
    {"a disabled image lets it through", [](GameObject& w) { w.GetComponent<engine::Image>()->SetEnabled(false); }, true},
    {"a canvas group that does not block lets it through",
     [](GameObject& w) { w.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; }, true},
    {"a label lets it through by default",
     [](GameObject& w) {
         // The button's own image would hold the press, so it is taken out of hit testing first
         // and the label is left as the only candidate.
         w.GetComponent<engine::Image>()->raycastTarget = false;
         w.AddComponent<engine::Text>()->text = "HUD";
     },
     true},
};

class PassThrough : public HitTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassThrough, PressReachesSceneOnlyWhereNoWidgetStands) {
    const PassCase& c = GetParam();
    // A full-screen layer with no graphic of its own. It gives the inactive-parent row something
    // to switch off other than the canvas, and it must not stop a press itself.
    GameObject* holder = &MakeRect("holder", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    Button* b = MakeButton("w", holder, {0, 0}, {300, 300});
    // The state is changed before the press, since the owner of a gesture is decided when it
    // begins.
    c.setup(b->gameObject());
    Press(centre);
    EXPECT_EQ(probe->sawDown, c.reachesScene) << c.what;
    EXPECT_EQ(e.input().captured, !c.reachesScene) << c.what;
    // Asks the hit test directly while the button is still down, so that it is compared with the
    // capture state of the same moment.
    EXPECT_EQ(ui->Raycast(centre) == nullptr, c.reachesScene) << c.what;
    Release(centre);
}

INSTANTIATE_TEST_SUITE_P(Widgets, PassThrough, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return qf::CaseName(info.param.what); });

TEST_F(HitTest, ButtonFiresOnReleaseInsideOnly) {
    Button* b = MakeButton("b", canvas, {0, 0}, {100, 100});
    int fired = 0;
    b->onClick.AddListener([&] { ++fired; });

    Press(centre);
    EXPECT_EQ(fired, 0);  // not on the press
    // Still inside: the button reaches 50 units from its centre each way, and the pointer has
    // moved 20.
    Release(centre + glm::vec2(20, 20));
    EXPECT_EQ(fired, 1);

    // Release outside: nothing.
    Drag(centre, centre + glm::vec2(200, 0));
    EXPECT_EQ(fired, 1);
    // Out and back in before the release: fires.
    Press(centre);
    MoveTo(centre + glm::vec2(200, 0));
    MoveTo(centre);
    Release(centre);
    EXPECT_EQ(fired, 2);
    // Press elsewhere, release on the button: nothing.
    Drag(centre + glm::vec2(300, 0), centre);
    EXPECT_EQ(fired, 2);

    // The count has to stay at 2 from here on, although both press and release land inside the
    // button.
    b->interactable = false;
    Tap(centre);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(e.input().captured);  // a disabled button still holds the press
}

TEST_F(HitTest, CanvasGroupFadesAndDisablesItsSubtree) {
    GameObject* panel = &MakeRect("panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    Button* b = MakeButton("b", panel, {0, 0}, {100, 100});
    b->GetComponent<engine::Image>()->color.a = 0.8f;
    group->alpha = 0.5f;
    group->interactable = false;
    Tap(centre);
    EXPECT_EQ(b->clickCount(), 0);
    EXPECT_TRUE(e.input().captured) << "still a widget under the pointer";
    // Fatal on a mismatch, because the next line indexes the list. The panel has no graphic, so
    // the button's image is the only quad.
    ASSERT_EQ(engine::DrawList2D::Frame().quads.size(), 1u);
    // The image's own alpha, the group's alpha and the button's tint multiply: 0.8 * 0.5 = 0.4,
    // times the alpha of disabledColor. The disabled tint applies although the button's own
    // interactable flag was never changed; the group's is enough.
    EXPECT_NEAR(engine::DrawList2D::Frame().quads[0].color.a, 0.8f * 0.5f * b->disabledColor.a, 1e-5f);
    // Alpha stays at 0.5, so the click that follows also shows that fading alone does not disable
    // a button.
    group->interactable = true;
    Tap(centre);
    EXPECT_EQ(b->clickCount(), 1);
}

TEST_F(HitTest, ButtonTintsItsGraphicWhilePressed) {
    Button* b = MakeButton("b", canvas, {0, 0}, {100, 100});
    auto* img = b->GetComponent<engine::Image>();
    img->color = {1, 0.5f, 0.5f, 1};
    Step();
    EXPECT_EQ(img->tint, b->normalColor);
    Press(centre);
    EXPECT_EQ(img->tint, b->pressedColor);
    EXPECT_EQ(img->color, engine::Color(1, 0.5f, 0.5f, 1));  // its own colour is untouched
    Release(centre);
    // Only the pressed tint is ruled out here. The pointer still rests over the button, so the
    // check does not insist on normalColor.
    EXPECT_NE(img->tint, b->pressedColor);
    b->interactable = false;
    Step();
    EXPECT_EQ(img->tint, b->disabledColor);
}

TEST_F(HitTest, ButtonInsideScrollViewLosesPressWhenTheViewIsDragged) {
    auto* view = MakeRect("view", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    view->gameObject().AddComponent<engine::Image>();
    auto* sv = view->gameObject().AddComponent<engine::ScrollView>();
    auto* port = MakeRect("viewport", &view->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Stretched along the viewport's top edge and hanging down from it. At 1000 units tall in a
    // view of 300, it leaves 700 to scroll.
    auto* content = MakeRect("content", &port->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    sv->viewport = port;
    sv->content = content;
    sv->horizontal = false;
    Button* b = MakeButton("node", &content->gameObject(), {0, -100}, {100, 60});
    // Re-anchored to the content's top centre, so the offset of -100 counts down from the top edge
    // and the button starts out in view. The frame below has to run before its screen position is
    // read.
    b->GetComponent<engine::RectTransform>()->anchorMin = {0.5f, 1};
    b->GetComponent<engine::RectTransform>()->anchorMax = {0.5f, 1};
    Step();
    glm::vec2 at = b->GetComponent<engine::RectTransform>()->ScreenCenter();

    Press(at);
    MoveTo(at + glm::vec2(0, 5));
    Release(at + glm::vec2(0, 5));
    EXPECT_EQ(b->clickCount(), 1);  // a short wobble is still a tap
    EXPECT_EQ(content->anchoredPosition.y, 0);

    // Dragging up raises the content, so its y grows. The bound of 40 for a drag of 60 leaves room
    // for part of the travel not to scroll.
    Drag(at, at + glm::vec2(0, 60));
    EXPECT_EQ(b->clickCount(), 1);  // the view took the gesture
    EXPECT_GT(content->anchoredPosition.y, 40);
}

}  // namespace
