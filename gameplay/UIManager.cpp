/*
 * Feeds the level's HUD and runs the "+points" pop-up of a hit. The setters write straight to the
 * texts held by GamePlayUIData and do nothing while that object is absent, so waitForHud polls for
 * it and then sets the panels and the score. For a hit with a known spot, popUp projects the world
 * point from the camera pose of the hit, lets HitFeedback place the chip and the badge, and keeps
 * the badge's place in bonusAt_. bonusSpot reads that value, so it answers for the latest pop-up
 * that has started.
 */
#include "gameplay/UIManager.h"

#include "audio/SoundManager.h"
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/LevelManager.h"

#include "dialogs/DialogLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/GamePlayUIData.h"
#include "gameplay/SafeRings.h"
#include "engine/render/ScreenAnchor.h"
#include "progression/PlayStyle.h"

using namespace engine;

UIManager* UIManager::_instance = nullptr;

namespace {
// Without a DialogLoader the level counts as limited by arrows.
bool TimeMode() { return DialogLoader::_instance && DialogLoader::_instance->mode == LIMIT::time; }

// "50" for 50, "12.5" for 12.5: whole numbers without decimals.
std::string ScoreText(float v) {
    if (std::floor(v) == v) return std::to_string(long(v));
    // std::to_string writes six decimals: 12.5 comes as "12.500000" and loses its five trailing
    // zeros.
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

// Where a world point shows on a canvas seen from a camera pose: canvas units from the canvas
// centre; the centre itself for a point behind the camera.
std::optional<glm::vec2> CanvasPointOf(const glm::vec3& world, const HitSpot& at, const Canvas& canvas) {
    Camera* cam = Camera::main();
    Engine* e = Engine::Current();
    if (!cam || !e || e->screenWidth <= 0 || e->screenHeight <= 0) return std::nullopt;
    glm::vec3 p = cam->WorldToScreenPoint(world, at.eye, at.look);
    // A point behind the eye has no place on the screen. The overload below turns the empty result
    // into the canvas centre, while RingNumbersOf leaves such a corner out.
    if (p.z <= 0) return std::nullopt;
    glm::vec2 screen(float(e->screenWidth), float(e->screenHeight));
    // Pixels become a fraction of the screen, then an offset from its middle: pixel 1440 of 1920
    // is 0.75, less 0.5 is 0.25, which on a canvas 800 units wide is x = 200.
    return (glm::vec2(p) / screen - 0.5f) * canvas.size();
}
glm::vec2 CanvasPointOf(const HitSpot& at, const Canvas& canvas) {
    return CanvasPointOf(at.point, at, canvas).value_or(glm::vec2(0));
}

// The box on the canvas round the numbers written on the hit target's rings (the colour-safe
// rings), seen from the camera pose of the hit; none when its rings carry no numbers.
std::optional<HitFeedback::Box> RingNumbersOf(const HitSpot& at, const Canvas& canvas) {
    // A hit on a target lies within this of its centre, where its faces are; a number's half size
    // on its face (m).
    constexpr float kTargetReach = 1.0f;
    const glm::vec2 half(0.07f, 0.055f);
    std::optional<HitFeedback::Box> box;
    for (RingNumber* number : GameObject::FindObjectsOfType<RingNumber>()) {
        const Transform& t = number->transform();
        const Transform* face = t.parent();
        // Numbers on other targets, or on hidden faces, must not widen the box.
        if (!face || !number->gameObject().activeInHierarchy() || glm::length(face->position() - at.point) > kTargetReach)
            continue;
        const glm::vec3 scale = t.lossyScale();
        for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
            // The corners follow the number's own right and up axes and its world scale, so a
            // turned or scaled face is still enclosed once each corner is projected.
            const glm::vec3 p = t.position() + t.right() * (corner.x * half.x * scale.x) + t.up() * (corner.y * half.y * scale.y);
            const std::optional<glm::vec2> c = CanvasPointOf(p, at, canvas);
            if (!c) continue;
            // The first visible corner seeds the box; starting from zero would stretch it to the
            // canvas centre.
            if (!box) box = HitFeedback::Box{*c, *c};
            box->min = glm::min(box->min, *c);
            box->max = glm::max(box->max, *c);
        }
    }
    return box;
}
}  // namespace

void UIManager::OnEnable() { _instance = this; }

void UIManager::OnDestroy() {
    // A newer UIManager may have registered itself before this one is destroyed; its entry must
    // stay.
    if (_instance == this) _instance = nullptr;
}

void UIManager::Start() { StartRoutine(waitForHud()); }

Routine UIManager::waitForHud() {
    while (!GamePlayUIData::_instance) co_await NextFrame();
    Log::Info("Instance get success");
    GamePlayUIData* hud = GamePlayUIData::_instance;
    if (hud->settinButton) hud->settinButton->onClick.AddListener([this] { OnSetting(); });
    GameObject* arrowPanel = nullptr;
    // The label's parent is switched, so whatever else that panel holds shows and hides with the
    // number.
    if (hud->txtLeftArrow && hud->txtLeftArrow->transform().parent())
        arrowPanel = &hud->txtLeftArrow->transform().parent()->gameObject();
    bool time = TimeMode();
    if (hud->timePanel) hud->timePanel->SetActive(time);
    if (arrowPanel) arrowPanel->SetActive(!time);
    // setScore drops its value while the HUD is absent, so the score is written again here.
    if (LevelManager::_instance) setScore(LevelManager::_instance->Score);
    if (PlayStyle::LeftHanded()) MirrorHud(gameObject());
}

// Mirroring is its own inverse: a second call on the same canvas would put everything back. Only
// direct children move, and they carry their contents along.
void UIManager::MirrorHud(GameObject& canvas) {
    for (Transform* child : canvas.transform().children()) {
        auto* rt = child->gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        // Kept because anchorMin.x is overwritten before anchorMax.x needs it. Anchors 0.1 to 0.3
        // become 0.7 to 0.9, with min still below max.
        const float minX = rt->anchorMin.x;
        rt->anchorMin.x = 1.0f - rt->anchorMax.x;
        rt->anchorMax.x = 1.0f - minX;
        rt->pivot.x = 1.0f - rt->pivot.x;
        rt->anchoredPosition.x = -rt->anchoredPosition.x;
    }
    if (GameObject* back = GameObject::Find("BACK"))
        if (auto* anchor = back->GetComponent<ScreenAnchor>()) {
            anchor->anchor.x = 1.0f - anchor->anchor.x;
            anchor->offset.x = -anchor->offset.x;
        }
}

// The value is the time left in time mode and the arrows left otherwise. A negative one leaves the
// clock's text as it was, but shows as "0" for arrows.
void UIManager::setAvailableArrow(int val) {
    GamePlayUIData* hud = GamePlayUIData::_instance;
    if (!hud) return;
    if (TimeMode()) {
        if (val < 0 || !hud->timePanel) return;
        if (Transform* c0 = hud->timePanel->transform().GetChild(0))
            if (auto* label = c0->gameObject().GetComponent<Text>()) label->text = DialogLoader::timeString(val);
    } else if (hud->txtLeftArrow) {
        hud->txtLeftArrow->text = val < 0 ? "0" : std::to_string(val);
    }
}

void UIManager::setTargetArrow(int val) {
    GamePlayUIData* hud = GamePlayUIData::_instance;
    if (hud && hud->txtTargetPoint) hud->txtTargetPoint->text = val < 0 ? "0" : std::to_string(val);
}

void UIManager::setScore(float score) {
    GamePlayUIData* hud = GamePlayUIData::_instance;
    // Rounds halves away from zero, so a score of 62.5 shows as 63, while the pop-up keeps its
    // decimals.
    if (hud && hud->txtRunningScore) hud->txtRunningScore->text = std::to_string(std::lround(score));
}

glm::vec3 UIManager::bonusSpot(Transform& parent) const {
    auto* rt = parent.gameObject().GetComponent<RectTransform>();
    if (!rt || !rt->canvas()) return glm::vec3(bonusAt_, 0);
    // bonusAt_ is in canvas units; the inverse of the parent's canvas matrix brings it into the
    // space the badge's local position uses.
    return glm::vec3(glm::inverse(rt->canvasMatrix()) * glm::vec4(bonusAt_, 0, 1));
}

void UIManager::OnSetting() {
    // Settings open only while the game status is GenratedArrow; at other times the tap is
    // ignored, without a sound.
    if (!DialogLoader::_instance || Bow::_gameStatus != GameStatus::GenratedArrow) return;
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    DialogLoader::_instance->Dialod_Setting();
}

Routine UIManager::scoreEffect(float scoretxt) { return popUp(scoretxt, std::nullopt); }

Routine UIManager::scoreEffect(float scoretxt, HitSpot at) { return popUp(scoretxt, std::move(at)); }

// The points of a hit on a solid chip whose ink reads on it: at the hit when its spot is known,
// else in the middle of the canvas; the chip rises 100 units over 1 s while it fades.
Routine UIManager::popUp(float scoretxt, std::optional<HitSpot> at) {
    const HitFeedback::Chip chip = HitFeedback::ChipOf(at ? at->ring : std::string(), PlayStyle::ColourSafeRings());
    GameObject* canvasObj = GameObject::Find("Canvas");
    Ref<GameObject> se(Instantiate("Effects/scoreEffect", canvasObj ? &canvasObj->transform() : nullptr));
    if (!se) co_return;
    se->name = "se";
    glm::vec3 start(0);
    // Cleared first, so a pop-up without a hit spot doesn't leave the badge at the previous hit.
    bonusAt_ = glm::vec2(0);
    Canvas* canvas = canvasObj ? canvasObj->GetComponent<Canvas>() : nullptr;
    if (at && canvas) {
        HitFeedback::Sizes sizes;
        // The effect's real size, when it has a RectTransform, replaces the default used for the
        // layout.
        if (auto* rt = se->GetComponent<RectTransform>()) sizes.score = rt->sizeDelta;
        HitFeedback::Layout l = HitFeedback::Place(CanvasPointOf(*at, *canvas), canvas->size(), at->bonus, sizes,
                                                     RingNumbersOf(*at, *canvas));
        start = glm::vec3(l.score, 0);
        bonusAt_ = l.bonus;
    }
    se->transform().SetLocalPosition(start);
    Transform* c0 = se->transform().GetChild(0);
    Text* label = c0 ? c0->gameObject().GetComponent<Text>() : nullptr;
    Image* img = se->GetComponent<Image>();
    if (img) img->color = chip.face;
    if (label) {
        label->text = "+" + ScoreText(scoretxt);
        label->color = chip.ink;
    }
    DOLocalMove(se->transform(), start + glm::vec3(0, 100, 0), 1.0f);
    co_await Wait(0.3f);
    // label and img are plain pointers into the pop-up, so se is tested again after each wait
    // before they are used. The fades keep the colour and take only its alpha to 0.
    const Color ink = chip.ink, face = chip.face;
    if (label && se)
        To(*label, [label] { return label->color; }, [label](Color v) { label->color = v; }, Color(ink.r, ink.g, ink.b, 0), 1.0f);
    co_await Wait(0.3f);
    if (img && se)
        To(*img, [img] { return img->color; }, [img](Color v) { img->color = v; }, Color(face.r, face.g, face.b, 0), 1.0f);
    // The text fades from 0.3 to 1.3 s and the chip from 0.6 to 1.6 s; this wait lets the later
    // fade end before the removal.
    co_await Wait(1.0f);
    if (GameObject* found = GameObject::Find("se")) Destroy(found);
}
