#include "gameplay/ShotReplay.h"

#include <algorithm>

#include <glm/gtx/quaternion.hpp>

#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/ShotTrace.h"

using namespace engine;

ShotReplay* ShotReplay::running_ = nullptr;

namespace {
RectTransform* Rect(GameObject* go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}
}  // namespace

bool ShotReplay::Running() { return running_ != nullptr; }

ShotReplay* ShotReplay::Offer() {
    ShotTrace* trace = ShotTrace::Current();
    GameObject* canvas = GameObject::Find("Canvas");
    if (!trace || trace->poses().size() < 2 || !canvas) return nullptr;
    if (GameObject* old = GameObject::Find(kObjectName)) {
        if (old->GetComponent<ShotReplay>() == running_) return nullptr;
        old->name = "shotReplay (gone)";
        Destroy(old);
    }
    GameObject* root = GameObject::Create(kObjectName);
    auto* replay = root->AddComponent<ShotReplay>();

    // A pill at the right edge of the safe area, below the wind board and above the aim bar.
    GameObject* button = GameObject::Create(kButtonName, &canvas->transform());
    Rect(button, {1.0f, 0.5f}, kButtonInset, kButtonSize)->safeArea = true;
    auto* face = button->AddComponent<Image>();
    face->color = Color(0.05f, 0.11f, 0.17f, 0.86f);
    face->cornerRadius = kButtonSize.y * 0.5f;
    GameObject* caption = GameObject::Create("caption", &button->transform());
    Rect(caption, {0.5f, 0.5f}, {0, 4}, {kButtonSize.x - 16, kButtonSize.y - 20});
    auto* text = caption->AddComponent<Text>();
    text->text = "Replay";
    text->fontSize = 28;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(1.0f, 0.86f, 0.35f, 1);
    text->raycastTarget = false;
    // The time left to tap, as a bar that shrinks along the pill's foot.
    GameObject* bar = GameObject::Create("countdown", &button->transform());
    replay->countdownBar_ = Rect(bar, {0.5f, 0.0f}, {0, 12}, {kButtonSize.x - 40, 5});
    auto* barImage = bar->AddComponent<Image>();
    barImage->color = Color(1.0f, 0.86f, 0.35f, 0.9f);
    barImage->cornerRadius = 2.5f;
    barImage->raycastTarget = false;
    Ref<ShotReplay> self(replay);
    button->AddComponent<Button>()->onClick.AddListener([self] {
        if (self) self->Play();
    });
    replay->button_ = button;
    Log::Info("Replay offered");
    return replay;
}

void ShotReplay::Update() {
    if (finished_ && running_ == this) Release();
    if (played_) return;
    offerLeft_ -= Time::deltaTime();
    if (countdownBar_) countdownBar_->sizeDelta.x = (kButtonSize.x - 40) * std::max(0.0f, offerLeft_ / kOfferSeconds);
    if (offerLeft_ > 0) return;
    if (button_) Destroy(button_.get());
    Destroy(&gameObject());
}

void ShotReplay::Play() {
    if (played_ || running_) return;
    ShotTrace* trace = ShotTrace::Current();
    Bow* bow = Bow::_instance;
    if (!trace || trace->poses().size() < 2 || !bow || !bow->mainCam) return;
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    played_ = true;
    if (button_) Destroy(button_.get());
    button_ = nullptr;
    countdownBar_ = nullptr;
    poses_ = trace->poses();
    to_ = poses_.back().seconds;
    from_ = std::max(0.0f, to_ - kReplaySeconds);
    // The level stands still while the replay plays; it runs on real time.
    running_ = this;
    savedScale_ = Time::timeScale();
    Time::SetTimeScale(0);
    cam_ = bow->mainCam;
    Log::Info("Replay started");
    driver_ = To(gameObject(), [this] { return progress_; }, [this](float p) { Show(p); }, 1.0f,
                 std::max(0.1f, (to_ - from_) / kSlowMotion))
                  .SetEase(Ease::Linear)
                  .SetIgnoreTimeScale()
                  .OnComplete([self = Ref<ShotReplay>(this)] {
                      if (self) self->Finish();
                  });
}

void ShotReplay::Save() {
    saved_ = true;
    // Taken at the replay's first step, after this frame's tweens have placed the camera: the
    // state the level stands still in.
    if (ShotTrace* trace = ShotTrace::Current()) {
        arrow_ = trace->arrow();
        // The drawn trace would lie across the replay's view.
        trace_ = &trace->gameObject();
        for (Transform* c : trace->transform().children())
            if (c->gameObject().activeSelf()) {
                c->gameObject().SetActive(false);
                hiddenStrokes_.push_back(&c->gameObject());
            }
    }
    if (GameObject* arrow = arrow_.get()) {
        Transform& t = arrow->transform();
        arrowParent_ = t.parent();
        arrowLocalPos_ = t.localPosition();
        arrowLocalRot_ = t.localRotation();
        arrowLocalScale_ = t.localScale();
        t.SetParent(nullptr, true);
    }
    if (GameObject* cam = cam_.get()) {
        Transform& t = cam->transform();
        camParent_ = t.parent();
        camPos_ = t.position();
        camRot_ = t.rotation();
        t.SetParent(nullptr, true);
    }
}

void ShotReplay::Show(float progress) {
    progress_ = progress;
    // The first step, in the frame of the tap, only takes the state the level stands still in.
    if (!saved_) {
        Save();
        return;
    }
    const std::vector<ShotTrace::Pose>& poses = poses_;
    if (poses.size() < 2) return;
    const float at = from_ + (to_ - from_) * progress;
    size_t i = 0;
    while (i + 2 < poses.size() && poses[i + 1].seconds < at) ++i;
    const ShotTrace::Pose& a = poses[i];
    const ShotTrace::Pose& b = poses[i + 1];
    const float span = b.seconds - a.seconds;
    const float f = span > 1e-6f ? std::clamp((at - a.seconds) / span, 0.0f, 1.0f) : 1.0f;
    const glm::vec3 pos = glm::mix(a.position, b.position, f);
    const glm::quat rot = glm::slerp(a.rotation, b.rotation, f);
    if (GameObject* arrow = arrow_.get()) {
        arrow->transform().SetPosition(pos);
        arrow->transform().SetRotation(rot);
        arrow->transform().SetLocalScale(a.scale);
    }
    if (GameObject* cam = cam_.get()) {
        // Beside the arrow, a little above and behind it, looking at it and a little ahead.
        glm::vec3 dir = rot * glm::vec3(0, 1, 0);
        dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : glm::vec3(0, 0, 1);
        glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), dir);
        side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::vec3(1, 0, 0);
        const glm::vec3 eye = pos - side * kBeside + glm::vec3(0, kAbove, 0) - dir * kBehind;
        const glm::vec3 look = pos + dir * 0.6f - eye;
        cam->transform().SetPosition(eye);
        cam->transform().SetRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
    }
}

void ShotReplay::Finish() {
    if (trace_)
        for (const Ref<GameObject>& g : hiddenStrokes_)
            if (g) g->SetActive(true);
    if (GameObject* arrow = arrow_.get()) {
        Transform& t = arrow->transform();
        t.SetParent(arrowParent_, false);
        t.SetLocalPosition(arrowLocalPos_);
        t.SetLocalRotation(arrowLocalRot_);
        t.SetLocalScale(arrowLocalScale_);
    }
    if (GameObject* cam = cam_.get()) {
        Transform& t = cam->transform();
        t.SetParent(camParent_, true);
        t.SetPosition(camPos_);
        t.SetRotation(camRot_);
    }
    finished_ = true;
    Release();
}

void ShotReplay::Release() {
    // While the app is in the background or without focus the engine holds the clock (and puts
    // back the scale it found, the replay's 0, when the app returns): the level waits for that.
    if (Engine* e = Engine::Current(); e && (!e->focused() || e->inBackground())) return;
    if (running_ == this) {
        Time::SetTimeScale(savedScale_);
        running_ = nullptr;
    }
    Log::Info("Replay ended");
    Destroy(&gameObject());
}

void ShotReplay::OnDestroy() {
    // Leaving the scene in the middle of a replay must not leave the game's clock stopped.
    if (running_ == this) {
        Time::SetTimeScale(savedScale_);
        running_ = nullptr;
    }
    driver_.Kill();
}
