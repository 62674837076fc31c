/*
 * Writes the limit, the remaining target count and the score pop-ups to the screen, and opens the
 * settings dialog. Start launches a routine that waits for the HUD, then hooks up the settings
 * button and shows either the time or the arrow panel. The two setters look the HUD up on each
 * call and do nothing while it is absent, so callers must wait for it or repeat the call. The
 * dialog loader's mode decides between clock and arrow count.
 */
#include "gameplay/UIManager.h"

#include "audio/SoundManager.h"
#include <cmath>

#include "dialogs/DialogLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/GamePlayUIData.h"

using namespace engine;

UIManager* UIManager::_instance = nullptr;

namespace {
bool TimeMode() { return DialogLoader::_instance && DialogLoader::_instance->mode == LIMIT::time; }

// "50" for 50, "12.5" for 12.5: whole numbers without decimals.
std::string ScoreText(float v) {
    if (std::floor(v) == v) return std::to_string(long(v));
    // to_string gives six decimals, so 12.5 arrives as "12.500000" and loses its five closing
    // zeros.
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}
}  // namespace

void UIManager::OnEnable() { _instance = this; }

void UIManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void UIManager::Start() { StartRoutine(waitForHud()); }

Routine UIManager::waitForHud() {
    while (!GamePlayUIData::_instance) co_await NextFrame();
    Log::Info("Instance get success");
    GamePlayUIData* hud = GamePlayUIData::_instance;
    if (hud->settinButton) hud->settinButton->onClick.AddListener([this] { OnSetting(); });
    GameObject* arrowPanel = nullptr;
    if (hud->txtLeftArrow && hud->txtLeftArrow->transform().parent())
        arrowPanel = &hud->txtLeftArrow->transform().parent()->gameObject();
    bool time = TimeMode();
    if (hud->timePanel) hud->timePanel->SetActive(time);
    if (arrowPanel) arrowPanel->SetActive(!time);
}

void UIManager::setAvailableArrow(int val) {
    GamePlayUIData* hud = GamePlayUIData::_instance;
    if (!hud) return;
    if (TimeMode()) {
        // A negative time leaves the last text standing, whereas a negative arrow count below is
        // shown as 0.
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

void UIManager::OnSetting() {
    if (!DialogLoader::_instance || Bow::_gameStatus != GameStatus::GenratedArrow) return;
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    DialogLoader::_instance->Dialod_Setting();
}

Routine UIManager::scoreEffect(float scoretxt) {
    Color c(Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f), 3.0f);
    GameObject* canvas = GameObject::Find("Canvas");
    Ref<GameObject> se(Instantiate("Effects/scoreEffect", canvas ? &canvas->transform() : nullptr));
    if (!se) co_return;
    se->name = "se";
    se->transform().SetLocalPosition(glm::vec3(0));
    Transform* c0 = se->transform().GetChild(0);
    Text* label = c0 ? c0->gameObject().GetComponent<Text>() : nullptr;
    Image* img = se->GetComponent<Image>();
    if (label) {
        label->text = "+" + ScoreText(scoretxt);
        label->color = c;
    }
    DOLocalMove(se->transform(), glm::vec3(0, 100, 0), 1.0f);
    co_await Wait(0.3f);
    if (label && se)
        To(*label, [label] { return label->color; }, [label](Color v) { label->color = v; }, Color(c.r, c.g, c.b, 0), 1.0f);
    co_await Wait(0.3f);
    if (img && se)
        To(*img, [img] { return img->color; }, [img](Color v) { img->color = v; }, Color(c.r, c.g, c.b, 0), 1.0f);
    co_await Wait(1.0f);
    if (GameObject* found = GameObject::Find("se")) Destroy(found);
}
