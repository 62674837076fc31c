#include "gameplay/Main.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"

using namespace engine;

namespace {
// World height (m) below which a body has left the play area: the ground stands at 0 and every
// floor a scenery gives a body lies above this.
constexpr float kLostBelow = -5.0f;

// Transforms of a copied subtree named "tmp" are arrows stuck in the original: the copy comes
// back clean.
// An arrow whose hit is still being scored (its bollet still on it) runs the routine that brings
// the next arrow: it must outlive the target it struck. Its holder is taken off the falling target
// where it is and goes once that routine is over (1.5 s + 0.5 s after the hit at the latest).
void KeepScoringArrows(Transform& t, Transform* parent) {
    for (size_t i = t.childCount(); i-- > 0;) {
        Transform* c = t.GetChild(i);
        GameObject& g = c->gameObject();
        if (g.name == "tmp") {
            std::vector<bollet*> scoring;
            g.GetComponentsInChildren<bollet>(scoring);
            if (!scoring.empty()) {
                c->SetParent(parent, true);
                Destroy(&g, 2.1f);
            }
        } else {
            KeepScoringArrows(*c, parent);
        }
    }
}

void DestroyStuckArrows(Transform& t) {
    for (size_t i = 0; i < t.childCount(); ++i) {
        Transform* c = t.GetChild(i);
        if (c->gameObject().name == "tmp") Destroy(&c->gameObject());
        else DestroyStuckArrows(*c);
    }
}
}  // namespace

void Main::fields(Fields& f) {
    f("rgd2", rgd2);
    f("AnimaTarget", AnimaTarget);
    f("targets", targets);
}

bool Main::InPractice() { return SceneManager::GetActiveScene().name == "Practice"; }

bool Main::RandomTurn(glm::quat& out) {
    float x = float(Random::Range(-1, 1));
    float y = float(Random::Range(-1, 1));
    float z = float(Random::Range(-1, 1));
    float w = float(Random::Range(-1, 1));
    if (x == 0 && y == 0 && z == 0 && w == 0) return false;
    out = glm::normalize(glm::quat(w, x, y, z));
    return true;
}

void Main::Start() {
    if (InPractice()) return;
    startPos_ = transform().localPosition();
    startRot_ = transform().localRotation();
    switch (MapManager::currentlevel) {
        case 26: InvokeRepeating("animReapeter", 0.0f, 8.0f, [this] { animReapeter(); }); break;
        case 27: InvokeRepeating("animReapeter", 0.0f, 3.0f, [this] { animReapeter(); }); break;
        case 32:
        case 33: rgd2 = GetComponent<Rigidbody>(); break;
        case 34:
            rgd2 = GetComponent<Rigidbody>();
            InvokeRepeating("targetAnim_34", 0.0f, 2.5f, [this] { targetAnim_34(); });
            break;
        default: break;
    }
}

void Main::Update() {
    if (InPractice()) return;
    ComeBackIfLost();
    if (MapManager::currentlevel != 31) return;
    if (transform().localPosition().y > 4.0f) {
        // Restarted every frame while it is high; the newest pull (from where it is now) is the
        // one that counts, so the older one goes.
        lowerTween_.Kill();
        lowerTween_ = DOLocalMoveY(transform(), -3.0f, 0.5f);
    }
}

void Main::OnCollisionEnter(Collision& collision) {
    if (InPractice()) {
        RandomPush(AnimaTarget ? AnimaTarget->GetComponent<Rigidbody>() : nullptr, 3.0f);
        return;
    }
    switch (MapManager::currentlevel) {
        case 31: Tumble(); break;
        case 32: RandomPush(rgd2, 2.0f); break;
        case 33: RandomPush(rgd2, 3.0f); break;
        case 35:
            // Only the first touch: the fallen one is on its way out and has its copy.
            if (!fell_ && collision.gameObject && collision.gameObject->name == "Terrain") FallAndReturn();
            break;
        default: break;
    }
}

void Main::animReapeter() {
    if (MapManager::currentlevel == 26) StartRoutine(targetAnim_26());
    else if (MapManager::currentlevel == 27) StartRoutine(targetAnim_27());
}

Routine Main::targetAnim_26() {
    if (!AnimaTarget) co_return;
    Ref<GameObject> t(AnimaTarget);
    DOLocalMoveY(t->transform(), float(Random::Range(20, -15)), 1.0f);
    co_await Wait(5.0f);
    if (!t) co_return;
    DOLocalMoveY(t->transform(), 100.0f, 1.0f);
    co_await Wait(1.5f);
    if (!t) co_return;
    t->transform().SetLocalPosition(glm::vec3(float(Random::Range(-200, 200)), 100.0f, 0.0f));
    co_await Wait(1.0f);
}

Routine Main::targetAnim_27() {
    if (targets.size() < 4 || !targets[0] || !targets[1] || !targets[2] || !targets[3]) {
        Log::Error("Main: level 27 needs four targets");
        co_return;
    }
    std::vector<Ref<GameObject>> t(targets.begin(), targets.begin() + 4);
    DOLocalMoveX(t[0]->transform(), float(Random::Range(-250, -70)), 1.0f);
    DOLocalMoveX(t[1]->transform(), float(Random::Range(70, 230)), 1.0f);
    DOLocalMoveY(t[2]->transform(), float(Random::Range(30, 60)), 1.0f);
    DOLocalMoveY(t[3]->transform(), float(Random::Range(-12, -50)), 1.0f);
    co_await Wait(1.0f);
    if (t[0]) DOLocalMoveX(t[0]->transform(), -30.0f, 1.0f);
    if (t[1]) DOLocalMoveX(t[1]->transform(), 30.0f, 1.0f);
    if (t[2]) DOLocalMoveY(t[2]->transform(), 11.0f, 1.0f);
    if (t[3]) DOLocalMoveY(t[3]->transform(), -11.0f, 1.0f);
}

void Main::Tumble() {
    glm::quat q;
    if (RandomTurn(q)) tween = DOLocalRotateQuaternion(transform(), q, 1.0f);
    StartRoutine(targetAnim_31());
}

Routine Main::targetAnim_31() {
    co_await Wait(1.0f);
    glm::quat q;
    if (RandomTurn(q)) tween = DOLocalRotateQuaternion(transform(), q, 1.0f);
}

void Main::targetAnim_34() {
    if (!AnimaTarget) return;
    float duration = Random::Range(0.7f, 2.5f);
    Transform& t = AnimaTarget->transform();
    glm::quat q;
    if (RandomTurn(q)) DOLocalRotateQuaternion(t, q, duration);
    glm::vec3 to(float(Random::Range(-15, 15)), float(Random::Range(-5, 5)), float(Random::Range(-5, 5)));
    DOLocalMove(t, to, duration);
}

void Main::RandomPush(Rigidbody* body, float factor) {
    if (!body) return;
    glm::vec3 push(float(Random::Range(-2, 2)), float(Random::Range(-4, 4)), 0.0f);
    body->AddForce(push * factor, ForceMode::Impulse);
}

void Main::ComeBackIfLost() {
    const int level = MapManager::currentlevel;
    if (level != 31 && level != 32 && level != 33 && level != 35) return;
    auto* body = GetComponent<Rigidbody>();
    if (!body || body->isKinematic || fell_ || transform().position().y >= kLostBelow) return;
    // A body that slipped out of the range would be gone for good: it comes back where it began.
    lowerTween_.Kill();
    tween.Kill();
    transform().SetLocalPosition(level == 35 ? glm::vec3(24, 25, 0) : startPos_);
    transform().SetLocalRotation(startRot_);
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    Log::Info("Target left the range and came back");
}

void Main::FallAndReturn() {
    GameObject& fallen = gameObject();
    fell_ = true;
    fallen.tag = "border";  // an arrow touching it from now on misses
    GameObject* copy = Instantiate(&fallen, fallen.transform().parent());
    if (copy) {
        DestroyStuckArrows(copy->transform());
        copy->transform().SetLocalPosition(glm::vec3(24, 25, 0));
        // A new target, dropped from rest: not with the speed the fallen one hit the ground with.
        if (auto* body = copy->GetComponent<Rigidbody>()) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
        if (auto* m = copy->GetComponent<Main>()) m->fell_ = false;
        copy->tag = "target";
        Log::Info("Target fell and came back");
    }
    KeepScoringArrows(fallen.transform(), fallen.transform().parent());
    Destroy(&fallen);
}
