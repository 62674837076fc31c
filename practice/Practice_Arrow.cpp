/*
 * Moves the camera after a shot arrow and turns its first contact into the range's next state.
 * Update works only while P_state is shootArrow and the arrow still has its Rigidbody;
 * OnTriggerEnter removes that body, which ends the flight, and starts one of two routines. Each
 * routine shows its effect, brings the camera back to its start and then hands control to
 * Practice, through NextStep() after a hit or GenerateArrow() after a miss. The flag
 * Practice::isCollide is shared with the range, and while it is set further contacts are ignored.
 */
#include "practice/Practice_Arrow.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "gameplay/Flight.h"
#include "practice/Practice.h"

using namespace engine;

const glm::quat Practice_Arrow::kHitViewRotation{0.9329522f, 0.1051308f, 0.3422437f, 0.03764501f};

namespace {
constexpr float kChaseTime = 0.7f;
constexpr float kReturnTime = 0.7f;

Transform* CameraOf(Practice* p) { return p && p->mainCam ? &p->mainCam->transform() : nullptr; }
}  // namespace

void Practice_Arrow::Start() { rgd = GetComponent<Rigidbody>(); }

void Practice_Arrow::Update() {
    Practice* p = Practice::instance;
    Transform* cam = CameraOf(p);
    if (!p || !cam || p->P_state != PracticeState::shootArrow || !rgd) return;
    // A new chase every frame from where the camera is to where the arrow is now. The tween of
    // the previous frame runs on to its end and then goes; the latest one stays until the contact
    // kills it.
    cameraTween.SetAutoKill(true);
    cameraTween = DOMove(*cam, transform().position(), kChaseTime).SetAutoKill(false);
    glm::vec3 v = rgd->velocity();
    // Normalizing a zero vector would give NaN and spoil both rotations, so a nearly still arrow
    // keeps its last pose.
    if (glm::length(v) < 1e-4f) return;
    glm::vec3 dir = glm::normalize(v);
    // The arrow's long axis is its local y, so it is the up vector that turns towards the
    // velocity. The factor follows the frame time: at 1/60 s it is about 0.17 here and about 3.3
    // for the camera below.
    glm::vec3 up = Flight::SlerpDirection(transform().up(), dir, Time::deltaTime() * 10.0f);
    transform().SetRotation(glm::rotation(glm::vec3(0, 1, 0), up) );
    glm::vec3 fwd = Flight::SlerpDirection(cam->forward(), dir, Time::deltaTime() * 200.0f);
    cam->SetRotation(glm::quatLookAtLH(fwd, glm::vec3(0, 1, 0)));
}

void Practice_Arrow::OnTriggerEnter(Collider& other) {
    Practice* p = Practice::instance;
    GameObject& o = other.gameObject();
    if (!p || p->isCollide || o.name == "hitArea") return;
    if (SoundManager* sm = SoundManager::_instance; sm && sm->SoundAudioSource && sm->SoundAudioSource->isPlaying()) sm->StopEffects();
    CollideWith = &o;
    p->isCollide = true;
    if (rgd) {
        rgd->SetVelocity(glm::vec3(0));
        if (auto* box = GetComponent<BoxCollider>()) Destroy(box);
        Destroy(rgd);
        // P_state is still shootArrow during the effects, so this null is what keeps Update from
        // starting new chase tweens.
        rgd = nullptr;
    }
    if (GameObject* go = GameObject::Find("GOEffect")) Destroy(go);
    cameraTween.Kill();
    if (o.CompareTag("target")) {
        Log::Info("Practice arrow hit \"" + o.name + "\"");
        if (SoundManager::_instance) SoundManager::_instance->OnRightShootArrow();
        StartRoutine(throughEffect(CollideWith));
    } else {
        Log::Info("Practice arrow missed on \"" + o.name + "\"");
        if (SoundManager::_instance) SoundManager::_instance->OnWrongShootArrow();
        StartRoutine(loseEffect());
    }
}

Routine Practice_Arrow::throughEffect(GameObject* objRaw) {
    Ref<GameObject> obj(objRaw);
    Practice* p = Practice::instance;
    Transform* cam = CameraOf(p);
    if (!p || !cam || !obj) co_return;
    // Counted before the waits; a miss never gets here, so it repeats the same step.
    p->stepCount += 1;
    transform().SetLocalScale(glm::vec3(2, 5, 2));
    // The arrow sticks in the target through a holder, which the next arrow's generation removes.
    GameObject* holder = GameObject::Create("tmp");
    holder->transform().SetPosition(glm::vec3(0));
    holder->transform().SetRotation(glm::quat(1, 0, 0, 0));
    holder->transform().SetLocalScale(glm::vec3(1));
    transform().SetParent(&holder->transform(), true);
    holder->transform().SetParent(&obj->transform(), true);
    if (GameObject* fx = Instantiate("Effects/throughEffect")) {
        fx->transform().SetPosition(transform().position() + glm::vec3(0, 0, -0.5f));
        fx->transform().SetParent(&obj->transform(), true);
        fx->transform().SetLocalScale(glm::vec3(1));
    }
    DOMove(*cam, transform().position() + kHitViewOffset, 1.0f);
    DORotateQuaternion(*cam, kHitViewRotation, 1.0f);
    co_await Wait(2.0f);
    // The range may have been destroyed during the wait. Comparing the pointers tells this without
    // reading through p, and it has to come before each later use of p.
    if (Practice::instance != p) co_return;
    DOMove(*cam, p->init_CameraPos, kReturnTime);
    DOLocalRotateQuaternion(*cam, glm::quat(1, 0, 0, 0), kReturnTime);
    // The wait equals the tween time, so the camera is back before the next step begins.
    co_await Wait(kReturnTime);
    if (Practice::instance != p) co_return;
    p->NextStep();
}

Routine Practice_Arrow::loseEffect() {
    Practice* p = Practice::instance;
    Transform* cam = CameraOf(p);
    if (!p || !cam) co_return;
    Ref<GameObject> fx(Instantiate("Effects/Wave_01"));
    if (fx) {
        fx->name = "losearroweffect";
        fx->transform().SetPosition(transform().position());
        fx->transform().SetRotation(glm::quat(1, 0, 0, 0));
        fx->transform().SetLocalScale(glm::vec3(0.5f));
    }
    co_await Wait(1.0f);
    // The Ref is tested again because the effect may have gone by itself within the second.
    if (fx) Destroy(fx.get());
    if (Practice::instance != p) co_return;
    DOMove(*cam, p->init_CameraPos, kReturnTime);
    DOLocalRotateQuaternion(*cam, glm::quat(1, 0, 0, 0), kReturnTime);
    // This is 0.1 s longer than the 0.7 s return, so the camera is at rest when the new arrow is
    // requested.
    co_await Wait(0.8f);
    if (Practice::instance != p) co_return;
    // Has to be set before GenerateArrow() starts, as this is the state in which a new arrow may
    // be generated.
    p->P_state = PracticeState::generaingArrow;
    StartRoutine(p->GenerateArrow());
}
