#include "gameplay/Bow.h"

#include <array>

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "gameplay/AimDrag.h"
#include "gameplay/BowFlex.h"
#include "gameplay/GamePlayUIData.h"
#include "gameplay/LevelManager.h"
#include "gameplay/UIManager.h"
#include "gameplay/Flight.h"
#include "gameplay/ShotReplay.h"
#include "gameplay/ShotTrace.h"
#include "gameplay/bollet.h"
#include "progression/PlayStyle.h"
#include "progression/PrefKeys.h"
#include "progression/SceneList.h"

using namespace engine;

Bow* Bow::_instance = nullptr;
// Static, so it outlives any one bow: a new bow sees the last value until something sets it again.
GameStatus Bow::_gameStatus = GameStatus::initLevel;
// The w component comes first, as in the identity quat(1, 0, 0, 0) used below.
const glm::quat Bow::kRestRotation{0.6858569f, -0.2621725f, -0.6356248f, -0.2384261f};
const glm::quat Bow::kRaisedArrowRotation{-0.5346186f, -0.5554526f, -0.4344462f, 0.4657379f};

namespace {
// Which patterns the bow and its arrows wear (index k - 1 for pattern k): the selected ones, or
// pattern 1 when the store selects none (a store that never went through the first launch, or was
// edited), so the bow is never drawn without a body. Read once for all five.
std::array<bool, 5> PatternsInUse() {
    std::array<bool, 5> used{};
    bool any = false;
    for (int k = 1; k <= 5; ++k) {
        used[size_t(k - 1)] = PlayerPrefs::GetInt(PrefKeys::selectedpattern(k)) == 1;
        any = any || used[size_t(k - 1)];
    }
    if (!any) used[0] = true;
    return used;
}

// A missing object gives the world origin, so a string without its anchor is drawn to (0, 0, 0).
glm::vec3 WorldPos(GameObject* g) { return g ? g->transform().position() : glm::vec3(0); }

// The material colour of pattern k (1..5) from a per-pattern list; false when the list has no
// entry for it or the entry is not a colour.
bool PatternColour(const std::vector<std::string>& mats, int k, Color& out) {
    // k counts from 1 and the list from 0; k = 0 would wrap to a huge index and fail the bounds
    // test, which must come before the access.
    return size_t(k - 1) < mats.size() && Color::Parse(mats[size_t(k - 1)].c_str(), out);
}

void SetMeshColour(GameObject* g, const Color& c) {
    if (!g) return;
    if (auto* mr = g->GetComponent<MeshRenderer>()) mr->material.color = c;
}

// The bow material covers the body of a pattern model: every mesh in it except trim (objects
// tagged "trim" and what hangs under them: nocks, grip wrap), which keeps the model's own colour.
void PaintBowBody(GameObject& g, const Color& c) {
    if (g.CompareTag(Bow::kTrimTag)) return;
    SetMeshColour(&g, c);
    for (Transform* ch : g.transform().children()) PaintBowBody(ch->gameObject(), c);
}
}  // namespace

void Bow::fields(Fields& f) {
    f("line1", line1);
    f("line2", line2);
    f("arrowTemplate", arrowTemplate);
    f("arrowMat", arrowMat);
    f("bowMat", bowMat);
    f("bowPattern", bowPattern);
    f("reticalDistance", reticalDistance);
    f("force", force);
    f("moveDistance", moveDistance);
}

void Bow::Awake() {
    mainCam = GameObject::Find("Main Camera");
    _instance = this;
}

void Bow::OnDestroy() {
    // Another bow may have taken the slot in its own Awake; clearing it without the test would
    // drop that one.
    if (_instance == this) _instance = nullptr;
}

void Bow::Start() {
    if (mainCam && LevelManager::_instance)
        if (auto* anim = mainCam->GetComponent<Animation>()) anim->Play(LevelManager::_instance->levestart);
    // The materials of the pattern in use (the last selected one if several are).
    bool paintBow = false;
    hasArrowColour_ = false;
    const std::array<bool, 5> inUse = PatternsInUse();
    for (int k = 1; k <= 5; ++k) {
        if (!inUse[size_t(k - 1)]) continue;
        if (PatternColour(bowMat, k, bowColour_)) paintBow = true;
        if (PatternColour(arrowMat, k, arrowColour_)) hasArrowColour_ = true;
    }
    if (paintBow) SetMeshColour(&gameObject(), bowColour_);
    for (int k = 1; k <= 5; ++k) {
        GameObject* model = size_t(k - 1) < bowPattern.size() ? bowPattern[size_t(k - 1)] : nullptr;
        if (!model) continue;
        bool shown = inUse[size_t(k - 1)];
        model->SetActive(shown);
        if (shown) {
            if (paintBow) PaintBowBody(*model, bowColour_);
            Transform* t0 = model->transform().GetChild(0);
            Transform* t1 = model->transform().GetChild(1);
            topAnchor = t0 ? &t0->gameObject() : nullptr;
            bottomAnchor = t1 ? &t1->gameObject() : nullptr;
            flex_.Capture(&model->transform());
        }
    }
}

GameObject* Bow::objectUnderPointer() const {
    Camera* cam = mainCam ? mainCam->GetComponent<Camera>() : nullptr;
    if (!cam) return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return nullptr;
    return hit.gameObject;
}

void Bow::Update() {
    // While the instant replay plays the level stands still: no press reaches the bow, and the
    // release of the tap that started it only lets the aiming plane go back.
    if (ShotReplay::Running()) {
        if (Input::GetMouseButtonUp(0))
            if (GameObject* hitArea = GameObject::Find("hitArea")) hitArea->transform().SetLocalPosition(kHitAreaReleased);
        return;
    }
    // The secondary mouse button leaves the level for the scene at position 2 of the build's
    // scene list (the practice range), at once.
    if (Input::GetMouseButtonDown(1)) {
        SceneList::LoadSceneOrFallback(SceneList::At(2));
        return;
    }
    LevelManager* lm = LevelManager::_instance;
    if (Input::GetMouseButtonDown(0)) {
        GameObject* hit = objectUnderPointer();
        if (hit && hit->name == "hitArea" && lm && !lm->isAnyDialog) {
            hit->transform().SetLocalPosition(kHitAreaPressed);
            if (_gameStatus == GameStatus::GenratedArrow) {
                _gameStatus = GameStatus::BowGetUp;
                getUpRoutine = StartRoutine(waitForBowGetUp());
            }
        } else if (hit && hit->name == "BACK" && lm) {
            lm->BackButton();
        }
    } else if (Input::GetMouseButton(0)) {
        GameObject* hit = objectUnderPointer();
        if (hit && hit->name == "hitArea" && _gameStatus == GameStatus::AdjustArrow)
            AimStep(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
    } else if (Input::GetMouseButtonUp(0)) {
        if (_gameStatus == GameStatus::BowGetUp) {
            if (auto* anim = GetComponent<Animation>()) anim->Stop("BowAnim");
            if (SoundManager::_instance) SoundManager::_instance->StopEffects();
            StopRoutine(getUpRoutine);
            resetArrowPos();
            _gameStatus = GameStatus::GenratedArrow;
            getUpArrowRotation.Kill();
            getUpArrowPosition.Kill();
            if (mainCam) mainCam->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
            DOLocalMove(transform(), kRestPosition, 0.1f);
            DOLocalRotateQuaternion(transform(), kRestRotation, 0.1f);
            CancelInvoke("autoShoot");
        } else if (_gameStatus == GameStatus::AdjustArrow) {
            CancelInvoke("autoShoot");
            transform().SetParent(nullptr, true);
            _gameStatus = GameStatus::ShootArrow;
            Shoot();
        }
        if (GameObject* hitArea = GameObject::Find("hitArea")) hitArea->transform().SetLocalPosition(kHitAreaReleased);
    }
}

void Bow::drawStringTo(const glm::vec3& nock) {
    // The limbs bend first: the string's ends ride on their tips.
    flex_.DrawTo(nock);
    if (line1) {
        line1->SetPosition(0, WorldPos(topAnchor));
        line1->SetPosition(1, nock);
    }
    if (line2) {
        line2->SetPosition(0, WorldPos(bottomAnchor));
        line2->SetPosition(1, nock);
    }
}

void Bow::stringAtRest() {
    flex_.Rest();
    glm::vec3 top = WorldPos(topAnchor), bottom = WorldPos(bottomAnchor);
    if (line1) {
        line1->SetPosition(0, top);
        line1->SetPosition(1, bottom);
    }
    if (line2) {
        line2->SetPosition(0, top);
        line2->SetPosition(1, bottom);
    }
}

// The end points are world positions, so this must run again after the arrow, the bow or the
// camera has moved.
void Bow::my() { drawStringTo(WorldPos(bollet::arrowBcakEnd)); }

void Bow::AimStep(float moveX, float moveY) {
    const int md = moveDistance;
    LevelManager* lm = LevelManager::_instance;
    const float ms = lm ? lm->mouseSpped : 0.0f;
    const float as = (lm ? lm->autoSpeed : 0.0f) * aimSensitivity;
    float L[4] = {0, 0, 0, 0};
    if (lm)
        for (int i = 0; i < 4; ++i) L[i] = float(lm->lookingEndPoint[size_t(i)]);

    my();
    CountAimDrag(moveX, md, ms, x_Positive, x_Negitive, speedX_positive, speedX_negative);
    CountAimDrag(moveY, md, ms, y_Positive, y_Negitive, speedY_positive, speedY_negative);
    if (x_Positive > md && cam_X_Rot < L[0]) cam_X_Rot += speedX_positive * as;
    if (x_Negitive > md && cam_X_Rot > L[1]) cam_X_Rot -= speedX_negative * as;
    if (y_Positive < md && cam_Pitch_Rot < L[2]) cam_Pitch_Rot += speedY_negative * as;
    if (y_Positive > md && cam_Pitch_Rot > L[3]) cam_Pitch_Rot -= speedY_positive * as;
    // The camera turns first, so that the reticle is placed for the pose a release would shoot.
    if (mainCam) mainCam->transform().SetEulerAngles(glm::vec3(cam_Pitch_Rot, cam_X_Rot, 0.0f));
    setDirectionLine();
}

void Bow::setDirectionLine() {
    if (!currentArrow) return;
    auto* arrow = currentArrow->GetComponent<bollet>();
    laserStartPos = Laser ? Laser->transform().position() : currentArrow->transform().position();
    laserDirPos = currentArrow->transform().rotation() * glm::vec3(0, 5.94f, 0);
    GameObject* reticle = arrow ? arrow->reticalPointer : nullptr;
    if (reticle) reticle->SetActive(true);
    // The arrow arcs under gravity: the reticle shows where the undrifted shot lands, and falls
    // back on the straight line only when that flight meets nothing.
    if (!neutralLanding(laserEndPos)) laserEndPos = laserStartPos + laserDirPos * reticalDistance;
    if (reticle && mainCam) {
        reticle->transform().SetParent(&mainCam->transform(), true);
        // On the aim point itself, drawn over the scene (its meshes are overlays), facing the
        // camera so that it shows as a round ring at any aim, and scaled with its distance so
        // that it keeps one size on screen.
        reticle->transform().SetPosition(laserEndPos);
        reticle->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        sizeReticle();
    }
    my();
}

void Bow::sizeReticle() {
    auto* arrow = currentArrow ? currentArrow->GetComponent<bollet>() : nullptr;
    GameObject* reticle = arrow ? arrow->reticalPointer : nullptr;
    if (!reticle || !mainCam) return;
    float d = std::max(glm::length(mainCam->transform().position() - laserEndPos), 1e-3f);
    // Under the draw's zoom the scene is magnified; the reticle is not.
    const Camera* cam = mainCam->GetComponent<Camera>();
    const float zoom = cam ? std::max(cam->zoom, 1.0f) : 1.0f;
    reticle->transform().SetLocalScale(glm::vec3(0.12f * d / kReticleReferenceDistance / zoom));
}

bool Bow::neutralLanding(glm::vec3& point, float* seconds) const {
    const float dt = Physics::kFixedStep;
    return traceNeutralFlight([&](const glm::vec3& from, const glm::vec3& to, int step) {
        float fraction = 0;
        if (!Flight::FirstContact(from, to, point, fraction)) return false;
        if (seconds) *seconds = (float(step) + fraction) * dt;
        return true;
    });
}

bool Bow::traceNeutralFlight(const std::function<bool(const glm::vec3&, const glm::vec3&, int)>& visit) const {
    return currentArrow && Flight::TraceLaunch(*currentArrow, force, neutralCurve, kReticleTraceSeconds, visit);
}

void Bow::Shoot() {
    if (!currentArrow) return;
    // From the pose the arrow leaves the bow with, before anything of the shot changes it.
    ShotTrace::Begin(*currentArrow, force, neutralCurve, ShotTrace::DrawnInLevels());
    LevelManager* lm = LevelManager::_instance;
    if (lm) lm->totalUsedArrowInLevel += 1;
    StartRoutine(waitToFreeCamera());
    auto* arrow = currentArrow->GetComponent<bollet>();
    if (arrow && arrow->reticalPointer) {
        Destroy(arrow->reticalPointer);
        arrow->reticalPointer = nullptr;
    }
    if (auto* box = currentArrow->GetComponent<BoxCollider>()) box->SetEnabled(true);
    if (SoundManager::_instance) SoundManager::_instance->OnShootArrow();
    if (GameObject* fx = Instantiate("Effects/goEffect")) {
        fx->transform().SetPosition(WorldPos(bollet::arrowBcakEnd));
        fx->transform().SetParent(&currentArrow->transform(), true);
        fx->name = "GOEffect";
    }
    if (DialogLoader::_instance && DialogLoader::_instance->mode == LIMIT::arcade && lm && lm->Limit >= 1) {
        lm->Limit -= 1;
        lm->usedArrow += 1;
        if (UIManager::_instance) UIManager::_instance->setAvailableArrow(lm->Limit);
    }
    _gameStatus = GameStatus::ShootArrow;
    if (auto* rb = currentArrow->GetComponent<Rigidbody>()) {
        rb->useGravity = true;
        glm::vec3 impulse = currentArrow->transform().up() * force + glm::vec3(curveVal.x, curveVal.y, 0.0f);
        rb->AddForce(impulse, ForceMode::Impulse);
    }
    currentArrow->transform().SetParent(nullptr, true);
    // The string snaps forward as the arrow leaves it, and the bow follows through.
    stringAtRest();
    StartRoutine(recoil());
}

Routine Bow::recoil() {
    if (!mainCam || transform().parent()) co_return;
    Transform& cam = mainCam->transform();
    // The bow's pose in the camera at the shot (its resting pose).
    const glm::quat camRot0 = cam.rotation();
    const glm::vec3 startPos = glm::inverse(camRot0) * (transform().position() - cam.position());
    const glm::quat startRot = glm::inverse(camRot0) * transform().rotation();
    glm::vec3 lastCam = cam.position();
    float t = 0;
    // After the drop the bow stays out of view below the picture, wherever the camera goes (the
    // chase, the hit and miss views), until the next arrow puts it back on the camera.
    while (true) {
        co_await NextFrame();
        if (transform().parent()) co_return;
        t += Time::deltaTime();
        float k = std::min(1.0f, t / kRecoilSeconds);
        // Past the follow-through it sinks on to 1.6 times the drop, where not even a limb's tip
        // shows at the picture's edge.
        float e = k < 1.0f ? 1.0f - (1.0f - k) * (1.0f - k) : std::min(1.6f, 1.0f + 2.0f * (t - kRecoilSeconds));
        // The chase moves the camera after this step: go by where it will be, as it moved last.
        glm::vec3 camPos = cam.position();
        glm::vec3 ahead = camPos + (camPos - lastCam);
        lastCam = camPos;
        glm::quat camRot = cam.rotation();
        glm::quat tip = glm::angleAxis(glm::radians(kRecoilTipDegrees * std::min(e, 1.0f)), glm::vec3(1, 0, 0));
        transform().SetPosition(ahead + camRot * (startPos + kRecoilDrop * e));
        transform().SetRotation(camRot * tip * startRot);
        stringAtRest();
    }
}

// Returns the arrow to the local pose that GenerateArrow recorded, so it is meaningful only while
// the arrow is still a child of the bow.
void Bow::resetArrowPos() {
    if (auto* anim = GetComponent<Animation>()) anim->Stop();
    if (currentArrow) {
        currentArrow->transform().SetLocalPosition(arrowTemplatePos_);
        currentArrow->transform().SetLocalRotation(arrowTemplateRot_);
    }
    stringAtRest();
    _gameStatus = GameStatus::GenratedArrow;
}

Routine Bow::GenerateArrow() {
    if (_gameStatus == GameStatus::GenratedArrow || _gameStatus == GameStatus::SuccessArrow ||
        _gameStatus == GameStatus::LoseArrow) {
        _gameStatus = GameStatus::GeneratingArrow;
        currentArrow = Instantiate(arrowTemplate, &transform());
        if (currentArrow) {
            arrowTemplatePos_ = currentArrow->transform().localPosition();
            arrowTemplateRot_ = currentArrow->transform().localRotation();
            currentArrow->name = "arrow";
            currentArrow->SetActive(true);
            currentArrow->transform().SetLocalScale(kArrowScale);
            auto* arrow = currentArrow->GetComponent<bollet>();
            if (arrow && arrow->reticalPointer) {
                Transform& rt = arrow->reticalPointer->transform();
                rt.SetParent(nullptr, true);
                rt.SetLocalScale(glm::vec3(0.12f));
                rt.SetLocalRotation(glm::quat(1, 0, 0, 0));
            }
            Laser = arrow && arrow->laserLine ? arrow->laserLine->GetComponent<LineRenderer>() : nullptr;
            if (auto* box = currentArrow->GetComponent<BoxCollider>()) box->SetEnabled(false);
            // Every arrow wears the arrow material chosen at level start.
            if (hasArrowColour_) {
                if (Transform* mesh = currentArrow->transform().Find("arrowMesh"))
                    SetMeshColour(&mesh->gameObject(), arrowColour_);
                else
                    Log::Warning("The arrow template \"" + arrowTemplate + "\" has no \"arrowMesh\" child");
            }
            if (arrow) {
                const std::array<bool, 5> inUse = PatternsInUse();
                for (int k = 1; k <= 5; ++k)
                    if (size_t(k - 1) < arrow->arrowPattern.size() && arrow->arrowPattern[size_t(k - 1)])
                        arrow->arrowPattern[size_t(k - 1)]->SetActive(inUse[size_t(k - 1)]);
            }
        } else {
            Log::Error("The arrow template \"" + arrowTemplate + "\" could not be created");
        }
        if (mainCam) transform().SetParent(&mainCam->transform(), true);
        isCameraFree = false;
        isCollide = false;
        if (GamePlayUIData::_instance && GamePlayUIData::_instance->autoShootProgressbar)
            GamePlayUIData::_instance->autoShootProgressbar->fillAmount = 1.0f;
        _gameStatus = GameStatus::GenratedArrow;
        resetBow();
    }
    co_await NextFrame();
}

// The rest pose is relative to the camera, so the parent is set first. The string comes last
// because it reads the world positions that the pose has just changed.
void Bow::resetBow() {
    if (mainCam) transform().SetParent(&mainCam->transform(), true);
    transform().SetLocalPosition(kRestPosition);
    transform().SetLocalRotation(kRestRotation);
    stringAtRest();
    cam_X_Rot = 0;
    cam_Pitch_Rot = 0;
}

Routine Bow::waitForBowGetUp() {
    if (currentArrow) {
        // The turn takes 0.2 s and the move 0.3 s, so completion hangs on the move, the later of
        // the two.
        getUpArrowRotation = DOLocalRotateQuaternion(currentArrow->transform(), kRaisedArrowRotation, 0.2f);
        // The tween callbacks hold this handle and test it, so a tween that outlasts the bow does
        // nothing.
        Ref<Bow> self(this);
        getUpArrowPosition = DOLocalMove(currentArrow->transform(), kRaisedArrowPosition, 0.3f)
                                 .OnUpdate([self] {
                                     if (self) self->my();
                                 })
                                 .OnComplete([self] {
                                     if (self) self->OnGetUpComplete();
                                 });
    }
    if (SoundManager::_instance) SoundManager::_instance->OnGetUptArrow();
    co_await NextFrame();
}

void Bow::OnGetUpComplete() {
    InvokeRepeating("autoShoot", 0.0f, 1.0f, [this] { autoShoot(); });
    my();
    autoShootCountDown = 15;
    if (mainCam) transform().SetParent(&mainCam->transform(), true);
    // The aim starts from the camera's rotation read as quaternion components (0 and 0 for the
    // unrotated camera every arrow is raised with).
    glm::quat camRot = mainCam ? mainCam->transform().rotation() : glm::quat(1, 0, 0, 0);
    cam_X_Rot = camRot.x;
    cam_Pitch_Rot = camRot.y;
    x_Positive = x_Negitive = y_Positive = y_Negitive = 0;
    speedX_positive = speedX_negative = speedY_positive = speedY_negative = 0.5f;
    aimSensitivity = PlayStyle::AimSensitivity();
    _gameStatus = GameStatus::AdjustArrow;
}

void Bow::autoShoot() {
    // The level may have ended since the last tick (time ran out this frame): no shot then.
    if (_gameStatus != GameStatus::AdjustArrow) {
        CancelInvoke("autoShoot");
        return;
    }
    autoShootCountDown -= 1;
    // Started on every tick, so several of these routines overlap and drain the bar together.
    StartRoutine(increaseAutoProgBar());
    if (autoShootCountDown == 0) {
        CancelInvoke("autoShoot");
        transform().SetParent(nullptr, true);
        _gameStatus = GameStatus::ShootArrow;
        Shoot();
    }
}

Routine Bow::increaseAutoProgBar() {
    // One routine takes 40 steps of 1/7 s, nearly 6 seconds, and removes 0.0864 in all. Fifteen of
    // them, started a second apart, nominally make about 470 steps by the last tick, just over 1.0
    // in total, so the bar runs empty around the moment of the shot.
    for (int i = 0; i < 40; ++i) {
        // Once aiming has ended, each routine still running stops at its next step and leaves the
        // bar where it is.
        if (_gameStatus != GameStatus::AdjustArrow) {
            CancelInvoke("autoShoot");
            co_return;
        }
        if (GamePlayUIData::_instance && GamePlayUIData::_instance->autoShootProgressbar) {
            Image* bar = GamePlayUIData::_instance->autoShootProgressbar;
            bar->fillAmount = std::max(0.0f, bar->fillAmount - 0.00216f);
        }
        co_await Wait(0.14285715f);
    }
}

Routine Bow::waitToFreeCamera() {
    co_await Wait(1.0f);
    // Set one second after the shot; GenerateArrow clears it again for the next arrow.
    isCameraFree = true;
}
