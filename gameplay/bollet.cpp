#include "gameplay/bollet.h"

#include <glm/gtx/quaternion.hpp>

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "gameplay/ArrowChase.h"
#include "gameplay/Bow.h"
#include "gameplay/Flight.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelQuirks.h"
#include "gameplay/HitCard.h"
#include "gameplay/MissView.h"
#include "gameplay/ShotReplay.h"
#include "gameplay/UIManager.h"
#include "progression/PlayStyle.h"
#include "progression/MapManager.h"

using namespace engine;

GameObject* bollet::arrowBcakEnd = nullptr;

namespace {
// The camera's look at a hit (the end view): close behind the stuck arrow, off to its left and a
// little above, so that its shaft and vanes show along their length (from straight behind, as the
// arrow flew, it would show end on, a few pixels), looking just above the point where it went in
// so that the target's face shows whole below the HUD's top band. Distances in metres, along the
// arrow's flight seen from above.
constexpr float kEndViewBack = 2.2f;
constexpr float kEndViewLeft = 1.3f;
constexpr float kEndViewRise = 0.4f;
constexpr float kEndViewLookAbove = 0.2f;

struct EndView {
    glm::vec3 eye;
    glm::quat look;
};
EndView EndViewOf(const glm::vec3& tip, const glm::vec3& flight) {
    glm::vec3 ahead(flight.x, 0.0f, flight.z);
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 right = glm::cross(up, ahead);
    const glm::vec3 eye = tip - ahead * kEndViewBack - right * kEndViewLeft + up * kEndViewRise;
    return {eye, glm::quatLookAtLH(glm::normalize(tip + up * kEndViewLookAbove - eye), up)};
}
// The room the reduced-motion view holds around the target's centre (m): the rings and a little
// of the stand.
constexpr float kCutRoom = 1.6f;

// The first of the level's animated target objects that exists and has an animation.
GameObject* TargetAnimationObject() {
    // The order is the priority: a name that exists but has no Animation is passed over and the
    // search goes on.
    for (const char* n : {"target", "targetLine", "Target", "Spot Light", "Mesh5", "Group5"})
        if (GameObject* g = GameObject::Find(n))
            if (g->GetComponent<Animation>()) return g;
    return nullptr;
}

// The holder has an identity transform at the origin, so the arrow's local position under it
// equals its world position at this moment. rightThrough relies on that when it aims the camera.
GameObject* MakeHolder(GameObject& arrow) {
    GameObject* holder = GameObject::Create("tmp");
    holder->transform().SetPosition(glm::vec3(0));
    holder->transform().SetRotation(glm::quat(1, 0, 0, 0));
    holder->transform().SetLocalScale(glm::vec3(1));
    arrow.transform().SetParent(&holder->transform(), true);
    return holder;
}

// A null object or a missing component is silently ignored, which lets callers pass lookups that
// may have failed.
template <class T>
void Switch(GameObject* g, bool on) {
    if (!g) return;
    if (T* c = g->GetComponent<T>()) c->SetEnabled(on);
}

// Hides the arrow: its shaft and its five pattern models (whose parts may be nested below them),
// found by name, so the arrow's other children (the end, the laser, the reticle it starts with)
// may come and go without moving them.
constexpr const char* kArrowMeshes[] = {"arrowMesh", "pattern1", "pattern2", "pattern3", "pattern4", "pattern5"};

void HideArrow(GameObject& arrow) {
    for (const char* name : kArrowMeshes) {
        Transform* c = arrow.transform().Find(name);
        if (!c) continue;
        std::vector<MeshRenderer*> meshes;
        c->gameObject().GetComponentsInChildren<MeshRenderer>(meshes, true);
        for (MeshRenderer* m : meshes) m->SetEnabled(false);
    }
}

// A board is shot once: its mesh and everything on it go (rings, faces, the boss and
// the trigger behind it), except the holders of the arrows stuck in it, which carry the arrow
// whose hit routine is running.
void ShootBoard(GameObject& board) {
    Switch<MeshRenderer>(&board, false);
    for (Collider* c : board.GetComponents<Collider>()) c->SetEnabled(false);
    for (size_t i = 0; i < board.transform().childCount(); ++i) {
        GameObject& c = board.transform().GetChild(i)->gameObject();
        if (c.name != "tmp") c.SetActive(false);
    }
}


// Destroys the first two children of g, leaving the hit effect alone (it joined g just before).
void DestroyFirstTwoChildren(GameObject* g, const GameObject* effect) {
    if (!g) return;
    int destroyed = 0;
    // The effect is stepped over without being counted: with children effect, A, B, both A and B
    // are destroyed.
    for (size_t i = 0; i < g->transform().childCount() && destroyed < 2; ++i) {
        GameObject& c = g->transform().GetChild(i)->gameObject();
        if (&c == effect) continue;
        Destroy(&c);
        ++destroyed;
    }
}

// The first child of g that is not the hit effect.
GameObject* FirstChild(GameObject* g, const GameObject* effect) {
    if (!g) return nullptr;
    for (size_t i = 0; i < g->transform().childCount(); ++i) {
        GameObject& c = g->transform().GetChild(i)->gameObject();
        if (&c != effect) return &c;
    }
    return nullptr;
}

// The position of a name in kRings is also its index in scorePerThrough, so the two orders must
// stay in step. points is left untouched when the name is no ring, and becomes 0 when there is no
// level manager.
bool IsRing(const std::string& n, float& points, const LevelManager* lm) {
    static const char* kRings[5] = {"yello", "red", "blue", "black", "white"};
    for (int i = 0; i < 5; ++i)
        if (n == kRings[i]) {
            points = lm ? lm->scorePerThrough[size_t(i)] : 0.0f;
            return true;
        }
    return false;
}
}  // namespace

void bollet::fields(Fields& f) {
    f("laserLine", laserLine);
    f("reticalPointer", reticalPointer);
    f("arrowPattern", arrowPattern);
}

void bollet::Start() {
    Transform* end = transform().Find("end");
    arrowBcakEnd = end ? &end->gameObject() : nullptr;
    rgd = GetComponent<Rigidbody>();
    if (laserLine) laserLine->SetActive(false);
    reducedMotion_ = PlayStyle::ReducedMotion();
}

void bollet::CutToTarget(Transform& cam) {
    cut_ = true;
    Bow* bow = Bow::_instance;
    const Camera* camera = cam.gameObject().GetComponent<Camera>();
    if (!bow || !camera || !rgd) return;
    // The target the arrow is flying at: the one nearest to where the launch points, 15 m out.
    const glm::vec3 v = rgd->velocity();
    const glm::vec3 ahead = transform().position() + (glm::length(v) > 1e-3f ? glm::normalize(v) : transform().up()) * 15.0f;
    const auto target = MissView::NearestTarget(ahead);
    if (!target) return;  // nothing to look at: the view stays with the archer
    const MissView::Pose pose = MissView::Framing({{*target, kCutRoom}}, bow->init_CameraPos, camera->fieldOfView,
                                                  camera->aspect());
    KillTweens(cam);
    cam.SetParent(nullptr, true);
    cam.SetPosition(pose.position);
    cam.SetRotation(pose.rotation);
}

void bollet::MoveCamera(Transform& cam, const glm::vec3& to, const glm::quat& turn, float seconds, bool local) const {
    if (reducedMotion_) {
        KillTweens(cam);
        cam.SetPosition(to);
        if (local) cam.SetLocalRotation(turn);
        else cam.SetRotation(turn);
        return;
    }
    DOMove(cam, to, seconds);
    if (local) DOLocalRotateQuaternion(cam, turn, seconds);
    else DORotateQuaternion(cam, turn, seconds);
}

void bollet::Update() {
    Bow* bow = Bow::_instance;
    if (!bow || !bow->mainCam) return;
    Transform& cam = bow->mainCam->transform();
    if (Bow::_gameStatus == GameStatus::ShootArrow && rgd && reducedMotion_) {
        if (!cut_) CutToTarget(cam);
        glm::vec3 v = rgd->velocity();
        if (glm::length(v) > 1e-4f) {
            glm::vec3 up = Flight::SlerpDirection(transform().up(), glm::normalize(v), Flight::kArrowTurn * Time::deltaTime());
            transform().SetRotation(glm::rotation(glm::vec3(0, 1, 0), up));
        }
    } else if (Bow::_gameStatus == GameStatus::ShootArrow && rgd && !bow->isCameraFree) {
        // Each frame the chase restarts from where the camera is towards a point just behind and
        // above the arrow as it is now (ArrowChase); the previous frame's tween has been
        // overwritten by this one and goes quietly (its kill callback belongs to the chase as a
        // whole, not to one frame of it).
        cameraTween.OnKill(nullptr);
        cameraTween.Kill();
        // The chase tweens outlive this component (they are the camera's): reach it through a Ref.
        cameraTween = DOMove(cam, ArrowChase::ChasePoint(transform().position(), rgd->velocity(), Time::deltaTime()),
                             ArrowChase::kChaseSeconds)
                          .SetAutoKill(false)
                          .OnKill([self = Ref<bollet>(this)] {
                              if (bollet* b = self.get()) b->StartRoutine(b->onKillPos());
                          });
        glm::vec3 v = rgd->velocity();
        if (glm::length(v) > 1e-4f) {
            glm::vec3 dir = glm::normalize(v);
            glm::vec3 up = Flight::SlerpDirection(transform().up(), dir, Flight::kArrowTurn * Time::deltaTime());
            transform().SetRotation(glm::rotation(glm::vec3(0, 1, 0), up));
            glm::vec3 fwd = Flight::SlerpDirection(cam.forward(), dir, 200.0f * Time::deltaTime());
            cam.SetRotation(glm::quatLookAtLH(fwd, glm::vec3(0, 1, 0)));
        }
    }
    if (bow->isCameraFree) cameraTween.Kill();
    if (Bow::_gameStatus != GameStatus::ShootArrow || !rgd || bow->isCollide) {
        restSeconds_ = 0;
        return;
    }
    // An arrow that leaves the play area without touching a border counts as a miss, and so does
    // one that lies still on something solid without having touched a trigger (a gap in a
    // scenery's borders must not leave the shot without an end).
    glm::vec3 p = transform().position();
    if (p.y < -30.0f || glm::length(p) > 600.0f) {
        Log::Info("Arrow left the range");
        MissWithoutContact();
        return;
    }
    restSeconds_ = glm::length(rgd->velocity()) < kRestSpeed ? restSeconds_ + Time::deltaTime() : 0.0f;
    if (restSeconds_ >= kRestMiss) {
        Log::Info("Arrow came to rest without a hit");
        MissWithoutContact();
    }
}

void bollet::MissWithoutContact() {
    if (Bow::_instance) Bow::_instance->isCollide = true;
    StopFlight();
    StartRoutine(WrongThrow());
}

void bollet::StopFlight() {
    cameraTween.Kill();
    cameraTween = {};
    if (rgd) {
        rgd->SetVelocity(glm::vec3(0));
        Destroy(rgd);
        rgd = nullptr;
    }
    if (auto* box = GetComponent<BoxCollider>()) Destroy(box);
}

void bollet::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.name == "hitArea") return;
    Log::Info("Arrow touched \"" + o.name + "\"");
    Bow* bow = Bow::_instance;
    LevelManager* lm = LevelManager::_instance;
    if (bow && !bow->isCollide) {
        float points = 0;
        if (o.name == "yello") {
            bow->isCollide = true;
            if (DialogLoader::_instance) StartRoutine(DialogLoader::_instance->loadBonus_100Score());
            else Log::Info("insctane null");
            if (lm) lm->centerThroughCount += 1;
            StartRoutine(rightThrough(&o, lm ? lm->scorePerThrough[0] : 50.0f, true));
        } else if (IsRing(o.name, points, lm) || o.CompareTag("target")) {
            if (o.CompareTag("target") && !IsRing(o.name, points, lm)) points = lm ? lm->scorePerThrough[0] : 50.0f;
            bow->isCollide = true;
            StartRoutine(rightThrough(&o, points, false));
        } else if (o.CompareTag("border")) {
            bow->isCollide = true;
            if (SoundManager* sm = SoundManager::_instance) { sm->StopEffects(); sm->OnWrongShootArrow(); }
            StartRoutine(WrongThrow());
        } else {
            // Not a ring, a target or a border: the arrow stops there; count it as a miss so the
            // level goes on.
            Log::Info("Arrow stopped on \"" + o.name + "\"");
            bow->isCollide = true;
            StartRoutine(WrongThrow());
        }
    }
    StopFlight();
}

Routine bollet::rightThrough(GameObject* objRaw, float score, bool bonuce) {
    if (SoundManager* sm = SoundManager::_instance) {
        sm->StopEffects();
        if (bonuce) sm->OnCentreShootArrow();
        else sm->OnRightShootArrow();
    }
    Ref<GameObject> obj(objRaw);
    Bow* bow = Bow::_instance;
    LevelManager* lm = LevelManager::_instance;
    if (!bow || !bow->mainCam || !lm) co_return;
    if (HitCard::_instance) HitCard::_instance->RecordHit(hitSpot(*obj, bonuce, {}, {}).point, *obj);
    Transform& cam = bow->mainCam->transform();
    const int level = MapManager::currentlevel;
    const LevelQuirks& quirks = QuirksOf(level);

    Ref<GameObject> animObj(TargetAnimationObject());
    if (animObj) {
        animObj->GetComponent<Animation>()->Stop();
        if (quirks.hidesTargetPartWhileStopped && animObj->name == "Target")
            if (Transform* c1 = animObj->transform().GetChild(1)) c1->gameObject().SetActive(false);
    }
    cam.SetParent(nullptr, true);
    transform().SetLocalScale(glm::vec3(2, 5, 2));
    GameObject* holder = MakeHolder(gameObject());
    Transform* hitParent = obj->transform().parent();
    Transform* attachTo = nullptr;
    switch (quirks.holder) {
        case HolderJoins::hitGrandparent: attachTo = hitParent ? hitParent->parent() : nullptr; break;
        case HolderJoins::hitObject: attachTo = &obj->transform(); break;
        case HolderJoins::hitParent: attachTo = hitParent; break;
    }
    if (attachTo) holder->transform().SetParent(attachTo, true);
    gameObject().tag = "Untagged";

    const EndView view = EndViewOf(tipPosition(), transform().up());
    MoveCamera(cam, view.eye, view.look, 0.6f, true);
    if (GameObject* go = GameObject::Find("GOEffect")) Destroy(go);

    // The hit effect and what the level changes with the hit.
    const glm::vec3 at = transform().position();
    Ref<GameObject> parent(hitParent ? &hitParent->gameObject() : nullptr);
    const bool lamp = quirks.lampExplosion;
    const bool partsApart = quirks.takes == HitTakes::partsFlyApart;
    const bool partsTarget = partsApart && parent && parent->GetComponent<MeshRenderer>();
    Ref<GameObject> effect;
    if (!partsApart || partsTarget) {
        effect = Instantiate(lamp ? "Effects/LampExplod" : "Effects/throughEffect");
        if (effect) {
            effect->transform().SetPosition(at + (lamp ? glm::vec3(0, -2, -0.5f) : glm::vec3(0, 0, -0.5f)));
            effect->transform().SetParent(&obj->transform(), true);
            effect->transform().SetLocalScale(glm::vec3(1));
        }
    }
    if (quirks.takes == HitTakes::lampGlass) {
        if (obj->name == "Mesh5") {
            GameObject* glass = FirstChild(obj.get(), effect.get());
            Switch<MeshRenderer>(glass, false);
            Switch<MeshCollider>(glass, false);
            Switch<MeshCollider>(obj.get(), false);
            DestroyFirstTwoChildren(glass, nullptr);
        } else if (obj->name == "Mesh4") {
            Switch<MeshRenderer>(obj.get(), false);
            Switch<MeshCollider>(obj.get(), false);
            Switch<MeshCollider>(parent.get(), false);
            DestroyFirstTwoChildren(obj.get(), effect.get());
        }
    } else if (partsApart) {
        if (partsTarget) {
            // The target flies apart one part a frame; the hit counts once the last part is gone.
            Switch<MeshRenderer>(parent.get(), false);
            Switch<MeshCollider>(parent.get(), false);
            for (size_t i = 0; parent && i < parent->transform().childCount(); ++i) {
                GameObject& part = parent->transform().GetChild(i)->gameObject();
                if (auto* sprite = part.GetComponent<SpriteRenderer>()) {
                    sprite->SetEnabled(false);
                } else if (part.GetComponent<MeshRenderer>()) {
                    Switch<MeshRenderer>(&part, false);
                    Switch<MeshCollider>(&part, false);
                }
                co_await NextFrame();
            }
            if (!Bow::_instance || !LevelManager::_instance) co_return;
        }
    } else if (quirks.takes == HitTakes::burst) {
        if (obj->GetComponent<MeshRenderer>() && obj->GetComponent<SphereCollider>()) {
            Switch<MeshRenderer>(obj.get(), false);
            Switch<SphereCollider>(obj.get(), false);
        }
    }
    if (quirks.hidesArrowOnHit) HideArrow(gameObject());

    if (bow->line1 && bow->topAnchor && bow->bottomAnchor) {
        bow->line1->SetPosition(0, bow->topAnchor->transform().position());
        bow->line1->SetPosition(1, bow->bottomAnchor->transform().position());
    }
    if (bow->line2 && bow->topAnchor && bow->bottomAnchor) {
        bow->line2->SetPosition(0, bow->bottomAnchor->transform().position());
        bow->line2->SetPosition(1, bow->topAnchor->transform().position());
    }
    lm->rightThroughCount += 1;
    lm->targetArrow -= 1;
    if (UIManager::_instance) {
        UIManager::_instance->setTargetArrow(lm->targetArrow);
        StartRoutine(UIManager::_instance->scoreEffect(score, hitSpot(*obj, bonuce, view.eye, view.look)));
    }
    lm->Score += bonuce ? score + 50.0f : score;
    if (UIManager::_instance) UIManager::_instance->setScore(lm->Score);
    // A centre hit may be seen again: the replay button shows while the look at the hit lasts.
    if (bonuce) ShotReplay::Offer();
    co_await Wait(1.5f);

    if (!Bow::_instance || !LevelManager::_instance) co_return;
    if (quirks.boardGoesWhole) {
        // A sliding board is shot once: the hit part and its whole board go, and the arrow with
        // them.
        if (obj) {
            Transform* p = obj->transform().parent();
            obj->SetActive(false);
            if (p && p->gameObject().GetComponent<MeshRenderer>()) ShootBoard(p->gameObject());
        }
        HideArrow(gameObject());
    }
    MoveCamera(cam, bow->init_CameraPos, glm::quat(1, 0, 0, 0), 0.5f, true);
    if (animObj) {
        if (quirks.hidesTargetPartWhileStopped && animObj->name == "Target")
            if (Transform* c1 = animObj->transform().GetChild(1)) c1->gameObject().SetActive(true);
        animObj->GetComponent<Animation>()->Play();
    }
    co_await Wait(0.5f);

    if (!Bow::_instance || !LevelManager::_instance) co_return;
    if (lm->targetArrow == 0) {
        if (DialogLoader::_instance) DialogLoader::_instance->startTimer(false);
        Bow::_gameStatus = GameStatus::gameWin;
        Log::Info("Level " + std::to_string(level) + " won with score " + std::to_string(int(lm->Score)));
        if (DialogLoader::_instance) DialogLoader::_instance->Dialod_GameWin();
    } else if (lm->Limit != 0) {
        Bow::_gameStatus = GameStatus::GenratedArrow;
        StartRoutine(bow->GenerateArrow());
    } else {
        Bow::_gameStatus = GameStatus::gameOver;
        Log::Info("Level " + std::to_string(level) + " over");
        if (DialogLoader::_instance) {
            DialogLoader::_instance->startTimer(false);
            DialogLoader::_instance->Dialod_GameOver();
        }
    }
    if (effect) Destroy(effect.get());
    Destroy(this);
}

glm::vec3 bollet::tipPosition() const {
    // The tip is as far in front of the arrow's middle as its back end is behind.
    glm::vec3 tip = transform().position();
    if (const Transform* end = transform().Find("end")) tip += tip - end->position();
    return tip;
}

HitSpot bollet::hitSpot(const GameObject& hit, bool bonuce, glm::vec3 eye, glm::quat look) const {
    HitSpot at;
    at.point = tipPosition();
    at.eye = eye;
    at.look = look;
    at.ring = hit.name;
    at.bonus = bonuce;
    return at;
}

Routine bollet::WrongThrow() {
    Bow* bow = Bow::_instance;
    LevelManager* lm = LevelManager::_instance;
    if (!bow || !bow->mainCam || !lm) co_return;
    Transform& cam = bow->mainCam->transform();
    transform().SetLocalScale(glm::vec3(2, 5, 2));
    MakeHolder(gameObject());
    lm->missThroughCount += 1;

    Ref<GameObject> fx(Instantiate("Effects/Wave_01"));
    if (fx) {
        fx->name = "losearroweffect";
        fx->transform().SetParent(&cam, false);
        fx->transform().SetLocalPosition(glm::vec3(0, 0, 2));
        fx->transform().SetRotation(glm::quat(1, 0, 0, 0));
        fx->transform().SetLocalScale(glm::vec3(0));
        DOScale(fx->transform(), glm::vec3(1), 0.2f);
    }
    if (GameObject* go = GameObject::Find("GOEffect")) Destroy(go);
    MissView::Show(gameObject(), cam, bow->init_CameraPos, reducedMotion_);
    if (HitCard::_instance) HitCard::_instance->RecordMiss(MissView::FindLanding(gameObject()).point, bow->init_CameraPos);
    co_await Wait(0.7f);
    if (fx) Destroy(fx.get());
    co_await Wait(0.1f);

    if (!Bow::_instance || !LevelManager::_instance) co_return;
    cam.SetParent(nullptr, true);
    MoveCamera(cam, bow->init_CameraPos, glm::quat(1, 0, 0, 0), 0.5f, true);
    co_await Wait(0.55f);

    if (!Bow::_instance || !LevelManager::_instance) co_return;
    if (lm->Limit != 0) {
        Bow::_gameStatus = GameStatus::LoseArrow;
        StartRoutine(bow->GenerateArrow());
    } else {
        if (DialogLoader::_instance) DialogLoader::_instance->startTimer(false);
        Bow::_gameStatus = GameStatus::gameOver;
        Log::Info("Level " + std::to_string(MapManager::currentlevel) + " over");
        if (DialogLoader::_instance) DialogLoader::_instance->Dialod_GameOver();
    }
    Destroy(&gameObject());
}

// Pins the camera after a chase was cut short. The short wait gives a contact in the same moment
// time to set isCollide.
Routine bollet::onKillPos() {
    co_await Wait(0.1f);
    if (!Bow::_instance || !Bow::_instance->mainCam) co_return;
    // Once the arrow has hit or missed, its routine flies the camera: a hold now would freeze
    // that flight where it is, so the hold only serves a chase that ended in mid-air.
    if (Bow::_instance->isCollide) co_return;
    Transform& cam = Bow::_instance->mainCam->transform();
    pos = cam.position();
    // A tween to the camera's own position moves nothing, but keeps it in place for 0.6 seconds.
    DOMove(cam, pos, 0.6f);
}
