/*
 * Builds each ad as a tree of canvas objects in code, then counts it down and takes it away again.
 * Create returns a finished overlay, and its owner then assigns the callbacks, which are looked up
 * only when they are due. Update works out the time left from the game clock on each frame, and
 * Close destroys the tree and reports it. Full-screen kinds share the engine's input().covered
 * flag: Create sets it and OnDestroy recomputes it from the overlays that remain.
 */
#include "platform/ads/AdOverlay.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace platform::ads {
namespace {
// Above every canvas of the game.
constexpr int kOverlaySortOrder = 30000;

// Equal anchors pin the element to one point of its parent, with size as its extent; anchors {0,0}
// to {1,1} with zero size make it fill the parent.
RectTransform* Rect(GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pos, glm::vec2 size) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

Text* Label(GameObject* parent, const char* name, const std::string& value, glm::vec2 pos, glm::vec2 size,
            float fontSize) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    Rect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = value;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->fontStyle = FontStyle::Bold;
    return t;
}

GameObject* ButtonObject(GameObject* parent, const char* name, const std::string& caption, glm::vec2 pos,
                         glm::vec2 size, Color colour, glm::vec2 anchor = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    Rect(go, anchor, anchor, pos, size);
    auto* img = go->AddComponent<Image>();
    img->color = colour;
    // Radius and caption size follow the button's height: 80 units high gives a radius of 24 and a
    // font size of 36.
    img->cornerRadius = size.y * 0.3f;
    go->AddComponent<Button>();
    Label(go, "caption", caption, {0, 0}, size, size.y * 0.45f);
    return go;
}
// The close buttons hang from the top right corner of the screen's safe area, so a narrower window
// (4:3) or a notch keeps them on screen and in reach.
constexpr glm::vec2 kCloseCorner = {1.0f, 1.0f};
// With the 80-unit button size, this leaves 30 units free to the right edge (70 - 40) and 20 to
// the top (60 - 40).
constexpr glm::vec2 kClosePos = {-70, -60};  // canvas units from the corner to the button's centre
constexpr glm::vec2 kCloseSize = {80, 80};
}  // namespace

AdOverlay* AdOverlay::Create(Kind kind, const std::string& caption, float seconds) {
    const char* rootName = kind == Kind::Interstitial    ? "AdInterstitial"
                           : kind == Kind::RewardedVideo ? "AdRewardedVideo"
                                                         : "AdBanner";
    GameObject* root = GameObject::Create(rootName);
    DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    // A banner sorts at 30000 and the full-screen kinds at 30001, so a full-screen ad covers a
    // banner that is showing.
    canvas->sortOrder = kOverlaySortOrder + (kind == Kind::Banner ? 0 : 1);
    // Scaled as the game's own screens are: never narrower nor lower than 1280 x 720 units.
    canvas->screenMatchMode = Canvas::kExpand;

    GameObject* back = GameObject::Create("AdBackdrop", &root->transform());
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->kind_ = kind;
    overlay->seconds_ = seconds;
    overlay->started_ = Time::time();
    if (kind == Kind::Banner) {
        // 500 x 50 at the top centre of the safe area.
        Rect(back, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -25}, {500, 50})->safeArea = true;
        back->AddComponent<Image>()->color = Color(0.95f, 0.95f, 0.9f, 1);
        Text* t = Label(back, "AdBannerText", caption, {0, 0}, {490, 44}, 20);
        t->color = Color(0.1f, 0.1f, 0.1f, 1);
        // A banner leaves before input is covered, and its countdown_ and close_ stay null.
        return overlay;
    }
    if (Engine* engine = Engine::Current()) engine->input().covered = true;
    Rect(back, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back->AddComponent<Image>()->color = Color(0.03f, 0.03f, 0.06f, 1);  // opaque: the game's texts would show through its labels
    // The backdrop covers the whole screen; what is read and touched keeps to its safe area.
    GameObject* safe = GameObject::Create("AdSafeArea", &back->transform());
    Rect(safe, {0, 0}, {1, 1}, {0, 0}, {0, 0})->safeArea = true;
    Label(safe, "AdTitle", caption, {0, 120}, {1000, 90}, 56);
    Text* note = Label(safe, "AdNote", "Test ad", {0, 40}, {600, 50}, 26);
    note->color = Color(0.7f, 0.75f, 0.8f, 1);
    overlay->countdown_ = Label(safe, "AdCountdown", "", {0, -40}, {800, 60}, 34);
    if (kind == Kind::Interstitial) {
        overlay->close_ = ButtonObject(safe, "AdClose", "\u2715", kClosePos, kCloseSize, Color(0.8f, 0.3f, 0.25f, 1),
                                       kCloseCorner);
        // Hidden while there is time to wait; Update reveals it. With seconds at 0 it shows from
        // the start.
        overlay->close_->SetActive(seconds <= 0);
        GameObject* more = ButtonObject(safe, "AdLearnMore", "Learn more", {0, -160}, {300, 80},
                                        Color(0.27f, 0.48f, 0.62f, 1));
        // The button keeps this handler, so it holds a Ref and checks it before touching the
        // overlay.
        Ref<AdOverlay> self(overlay);
        more->GetComponent<Button>()->onClick.AddListener([self] {
            if (self && self->onLeftApplication) self->onLeftApplication();
        });
    } else {
        overlay->close_ = ButtonObject(safe, "AdVideoClose", "\u2715", kClosePos, kCloseSize,
                                       Color(0.8f, 0.3f, 0.25f, 1), kCloseCorner);
    }
    Ref<AdOverlay> self(overlay);
    overlay->close_->GetComponent<Button>()->onClick.AddListener([self] {
        if (self) self->Close();
    });
    // Fills in the countdown at once, so the label does not wait empty for the first frame's
    // update.
    overlay->Update();
    return overlay;
}

void AdOverlay::Update() {
    if (kind_ == Kind::Banner || closed_) return;
    const float elapsed = float(Time::time() - started_);
    const float left = seconds_ - elapsed;
    if (kind_ == Kind::Interstitial) {
        if (left > 0) {
            // Rounding up keeps the label from reading 0 while time remains: 2.3 s left shows
            // "Close in 3".
            if (countdown_) countdown_->text = "Close in " + std::to_string(int(std::ceil(left)));
        } else {
            if (countdown_) countdown_->text = "";
            if (close_ && !close_->activeSelf()) close_->SetActive(true);
        }
        return;
    }
    if (left > 0) {
        if (countdown_) countdown_->text = "Reward in " + std::to_string(int(std::ceil(left))) + " s";
        return;
    }
    if (!finished_) {
        // Set before the callback so that the reward is reported once, though Update keeps running
        // until the video is closed.
        finished_ = true;
        if (countdown_) countdown_->text = "Reward earned";
        if (onFinished) onFinished();
    }
}

// The input stays covered while another full-screen overlay is still up.
void AdOverlay::UncoverInput(const AdOverlay* leaving) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    bool covered = false;
    // Looks through the live overlays instead of keeping a count. The one leaving is excluded
    // because the search may still find it while it is being destroyed.
    for (AdOverlay* o : GameObject::FindObjectsOfType<AdOverlay>())
        covered = covered || (o != leaving && o->kind_ != Kind::Banner);
    engine->input().covered = covered;
}

// Also covers an overlay destroyed without Close: input is given back, but onClosed is not called.
void AdOverlay::OnDestroy() {
    if (kind_ != Kind::Banner) UncoverInput(this);
}

void AdOverlay::Close() {
    // A second press reports nothing. The flag also stops Update, so a video closed early can no
    // longer earn its reward.
    if (closed_) return;
    closed_ = true;
    // onClosed is read from this object afterwards, so Destroy must leave it alive until this call
    // returns.
    Destroy(&gameObject());
    if (onClosed) onClosed();
}

}  // namespace platform::ads
