/*
 * Runs the practice range from step setup to arrow launch. NextStep() starts a routine for the
 * current step, which loads the step's numbers from kSteps, sets the wind and hands over to
 * GenerateArrow(). From there Update() turns the mouse into a draw (waitToAdjust), aiming
 * (DragStep) and a launch (Shoot), with recoil() dropping the bow afterwards. P_state links these
 * parts: each one acts only in the state the one before it left, so a state has to be set before
 * the routine that checks it starts. The bow hangs on the camera while aiming and is detached for
 * the shot.
 */
#include "practice/Practice.h"

#include <algorithm>

#include "dialogs/DialogLook.h"

#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/AimDrag.h"
#include "gameplay/ShotTrace.h"
#include "gameplay/WindCues.h"
#include "gameplay/WindParticles.h"
#include "gameplay/WindTable.h"

using namespace engine;

Practice* Practice::instance = nullptr;

// force, vertical offset, aim marker distance, aim marker scale of steps 0..6.
const std::array<Practice::StepData, Practice::kStepCount> Practice::kSteps{{
    {15.0f, 3.3f, 6.3f, 0.05f},
    {20.0f, 4.0f, 9.4f, 0.07f},
    {20.6f, 6.0f, 16.25f, 0.15f},
    {23.0f, 3.8f, 20.25f, 0.15f},
    {20.0f, 2.6f, 14.5f, 0.15f},
    {25.0f, 3.6f, 21.1f, 0.15f},
    {22.0f, 2.6f, 15.5f, 0.15f},
}};

namespace {
// Where a new arrow lies on the bow: world position, and rotation and scale in the bow.
constexpr glm::vec3 kArrowPosition{0.3478252f, -0.3216314f, -8.548656f};
// The components are in the order w, x, y, z, as in the identity glm::quat(1, 0, 0, 0) used
// further down.
const glm::quat kArrowRotation{0.6954741f, -0.03509353f, -0.03404529f, -0.7168857f};
constexpr glm::vec3 kArrowScale{0.01f, 0.1f, 0.01f};
constexpr float kAimLineLength = 1.58f;  // the aim line along the arrow, per unit of marker distance
constexpr float kTurnLimit = 50.0f;      // degrees, both axes
// Seconds; it times both the slide of the bow model and the wait before aiming, which must end
// together.
constexpr float kDrawTime = 0.5f;

void SetShown(GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
}  // namespace

// The result is -1 or 1 to 8, never 0. For example, 120 gives 1 + int(3.5) = 4, and 189 gives 1 +
// int(6.95) = 7.
int Practice::WindBand(float speed) {
    if (speed < 50.0f) return -1;
    if (speed >= 190.0f) return 8;
    return 1 + int((speed - 50.0f) / 20.0f);
}

bool Practice::WindTables(int side, WindCurve& X_val, WindCurve& Y_val) {
    // The game's wind tables (airSide and AirMode number the sides alike), of which the range's
    // bands use the first nine.
    WindTable::Curve x, y;
    if (!WindTable::Build(side, kWindStep, x, y)) return false;
    // Elements from 9 on keep what the caller had in them; WindBand() goes no higher than 8, so
    // they are not reached.
    std::copy_n(x.begin(), 9, X_val.begin());
    std::copy_n(y.begin(), 9, Y_val.begin());
    return true;
}

std::string Practice::WindText(float speed) {
    // The cast drops the fraction, so 120.9 reads "120km/h".
    std::string s = std::to_string(int(speed));
    return s + "km/h";
}

// Each string repeats its member's spelling, odd ones such as mouseSpped included. Values worked
// out during play, such as P_state, force and curveVal, are not listed.
void Practice::fields(Fields& f) {
    f("mainCam", mainCam);
    f("bow", bow);
    f("target_1", target_1);
    f("target_2", target_2);
    f("target_3", target_3);
    f("target_4", target_4);
    f("wind", wind);
    f("dialog", dialog);
    f("reticalPointer", reticalPointer);
    f("distanceValue", distanceValue);
    f("txtwindInfo", txtwindInfo);
    f("targetPos", targetPos);
    f("windBoard", windBoard);
    f("particles", particles);
    f("wind_particles", wind_particles);
    f("hitArea", hitArea);
    f("pauseDialog", pauseDialog);
    f("arrowTemplate", arrowTemplate);
    f("Laser", Laser);
    f("bowModel", bowModel);
    f("bowString", bowString);
    f("mouseSpped", mouseSpped);
    f("autoSpeed", autoSpeed);
    f("moveDistance", moveDistance);
}

void Practice::Awake() {
    SetShown(target_1, true);
    SetShown(target_2, false);
    SetShown(target_3, false);
    SetShown(target_4, false);
    SetShown(wind, false);
    SetShown(windBoard, false);
    instance = this;
    SetShown(reticalPointer, false);
    DistanceCount = 0;
    showDistance();
    stepCount = 0;
    if (target_1 && !targetPos.empty()) target_1->transform().SetPosition(targetPos[0]);
}

// The check keeps a newer Practice, whose Awake() has already taken over the pointer, from being
// wiped out by the old one's end.
void Practice::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The bow's world pose has to be recorded before the first step, because bowOnCamera() puts the
// bow back to it for every new arrow.
void Practice::Start() {
    if (mainCam) init_CameraPos = mainCam->transform().position();
    if (bow) {
        init_BowPos = bow->transform().position();
        init_BowRot = bow->transform().rotation();
    }
    LoadDialog();
}

void Practice::showDistance() {
    if (distanceValue) distanceValue->text = std::to_string(DistanceCount);
}

// ------------------------------------------------------------------ the instructions and the steps

void Practice::LoadDialog() {
    if (!dialog) return;
    dialog->SetActive(true);
    if (Transform* panel = dialog->transform().GetChild(0)) {
        // Starting from zero size makes the panel grow out of nothing to 1.2 in 0.4 seconds.
        panel->SetLocalScale(glm::vec3(0));
        DOScale(*panel, 1.2f, 0.4f);
    }
}

void Practice::nextStep() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (dialog) {
        DialogLook::Close(dialog, 0.2f);
        // Update() accepts a press only while the dialog is inactive, so the bow cannot be drawn
        // until this has run.
        dialog->SetActive(false);
    }
    NextStep();
}

// Passing null hides all four targets.
void Practice::showOnly(GameObject* target) {
    for (GameObject* t : {target_1, target_2, target_3, target_4}) SetShown(t, t == target);
}

// Reads stepCount but does not advance it, so calling this twice without a change in between
// starts the same step twice.
void Practice::NextStep() {
    // 7 is one past the last step: the cycle starts again at step 0 with the distance back at
    // zero.
    if (stepCount == 7) {
        stepCount = 0;
        DistanceCount = 0;
    }
    Log::Info("Practice step " + std::to_string(stepCount));
    if (stepCount >= 0 && stepCount <= 3) {
        showOnly(target_1);
        StartRoutine(practice_1());
        // The shown distance is 5, 10, 15 and 20 in steps 0 to 3 and stays at 20 in steps 4 to 6.
        DistanceCount += 5;
        showDistance();
    } else if (stepCount == 4) {
        showOnly(target_2);
        StartRoutine(practice_2());
    } else if (stepCount == 5) {
        showOnly(target_3);
        StartRoutine(practice_3());
    } else if (stepCount == 6) {
        showOnly(target_4);
        StartRoutine(practice_4());
    }
}

void Practice::bowOnCamera() {
    if (!bow) return;
    // Undoes the draw first, so that the model and string are at rest when the bow takes its pose.
    bowAtRest();
    if (mainCam) bow->transform().SetParent(&mainCam->transform(), true);
    // This is the world pose from Start(), so the bow sits as before in the picture only when the
    // camera has returned to the pose it had then.
    bow->transform().SetPosition(init_BowPos);
    bow->transform().SetRotation(init_BowRot);
}

Routine Practice::practice_1() {
    setDistanceData();
    if (target_1 && size_t(stepCount) < targetPos.size())
        DOMove(target_1->transform(), targetPos[size_t(stepCount)], 1.0f);
    bowOnCamera();
    // As long as the target's move, so the arrow appears once the target has arrived.
    co_await Wait(1.0f);
    // GenerateArrow() returns at once in any other state, so this must come before it is started.
    P_state = PracticeState::generaingArrow;
    StartRoutine(GenerateArrow());
    co_await NextFrame();
}

// Targets 2 to 4 stay where the scene placed them.
Routine Practice::startStep() {
    setDistanceData();
    P_state = PracticeState::generaingArrow;
    StartRoutine(GenerateArrow());
    co_await NextFrame();
}

Routine Practice::practice_2() { return startStep(); }
Routine Practice::practice_3() { return startStep(); }
Routine Practice::practice_4() { return startStep(); }

void Practice::setDistanceData() {
    // With stepCount outside the table the previous step's values stay in force.
    if (stepCount < 0 || stepCount >= kStepCount) return;
    const StepData& s = kSteps[size_t(stepCount)];
    data(s.force, s.yCurve, s.reticleDistance, glm::vec2(s.reticleScale));
}

void Practice::data(float _force, float _Y_curve, float _reticleDistance, glm::vec2 _reticaleScale) {
    // Only a first value from step 3 on: a wind above 50 km/h replaces both parts of curveVal
    // further down this call, so this assignment must come before setAirSide().
    curveVal.y = _Y_curve;
    force = _force;
    reticalDistance = _reticleDistance;
    if (reticalPointer) reticalPointer->transform().SetLocalScale(glm::vec3(_reticaleScale.x, _reticaleScale.y, 0.0f));
    if (stepCount < 3) {
        SetShown(wind, false);
        SetShown(windBoard, false);
        WindFlag::BlowAll(0.0f, -1);
    } else {
        setAirSide();
    }
}

// ------------------------------------------------------------------ the practice wind

void Practice::setAirSide() {
    float speed = float(Random::Range(50, 200));  // a whole number, 50 to 199
    // A draw of exactly 50 counts as calm and passes the last side along unused; above that a new
    // side is drawn.
    int side = speed > 50.0f ? Random::Range(0, 7) : int(airmode);
    setAirSide(speed, side);
}

void Practice::setAirSide(float speed, int side) {
    finalAirSpeed = speed;
    // 50 itself is calm here although WindBand(50) is 1, so the step's own vertical offset stays
    // in curveVal.y.
    if (finalAirSpeed <= 50.0f) {
        SetShown(wind, false);
        SetShown(windBoard, false);
        WindFlag::BlowAll(finalAirSpeed, -1);
        return;
    }
    SetShown(wind, true);
    SetShown(windBoard, true);
    airmode = static_cast<airSide>(side);
    if (txtwindInfo) txtwindInfo->text = WindText(finalAirSpeed);
    RestartWindParticles(particles, finalAirSpeed);
    windDirection(side);
    WindFlag::BlowAll(finalAirSpeed, side);
    float z = 0, w = 1;
    // Without a turn for this side the wind curve is not applied either, and curveVal stays as it
    // was.
    if (!WindTable::IndicatorTurn(side, z, w)) return;
    // A quaternion with only w and z turns the indicator about its z axis, within the picture.
    if (wind) wind->transform().SetLocalRotation(glm::quat(w, 0, 0, z));
    WindTables(side, X_val_, Y_val_);
    // For 120 km/h the band is 4, so curveVal becomes (X_val_[4], Y_val_[4]).
    arrowMovementSpeedAsPerWind(X_val_, Y_val_);
}

// Shows the one effect whose index equals the side; a value outside the list hides them all.
void Practice::windDirection(int val) {
    for (size_t i = 0; i < wind_particles.size(); ++i) SetShown(wind_particles[i], int(i) == val);
}

void Practice::arrowMovementSpeedAsPerWind(const WindCurve& X_val, const WindCurve& Y_val) {
    int band = WindBand(finalAirSpeed);
    // Must come before the cast to size_t, which would turn -1 into a huge index.
    if (band < 0) return;
    curveVal = glm::vec2(X_val[size_t(band)], Y_val[size_t(band)]);
}

// ------------------------------------------------------------------ pause, leaving, the back key

void Practice::OnPause() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    // Presses, drags and releases count only when the pointer's ray meets this plane, so hiding it
    // stops the bow from reacting behind the dialog.
    SetShown(hitArea, false);
    if (!pauseDialog) return;
    pauseDialog->SetActive(true);
    if (Transform* panel = pauseDialog->transform().GetChild(0)) DOScale(*panel, 1.0f, 0.3f);
}

void Practice::close() { StartRoutine(closePauseDialog()); }

Routine Practice::closePauseDialog() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (pauseDialog)
        if (Transform* panel = pauseDialog->transform().GetChild(0)) DOScale(*panel, 0.0f, 0.3f);
    // Matches the shrink time: the dialog is hidden only once it has shrunk, and the aiming plane
    // comes back after that, so the closing click does not start a draw.
    co_await Wait(0.3f);
    SetShown(pauseDialog, false);
    SetShown(hitArea, true);
}

void Practice::home() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    SceneManager::LoadScene("Home");
}

void Practice::RePlay() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    SetShown(pauseDialog, false);
    SceneManager::LoadScene("Practice");
}

// ------------------------------------------------------------------ the bow

bool Practice::pointerOnAimingPlane() const {
    Camera* cam = mainCam ? mainCam->GetComponent<Camera>() : nullptr;
    if (!cam || !hitArea) return false;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return false;
    // Only the nearest hit is compared, so a collider in front of the plane blocks the pointer.
    return hit.gameObject == hitArea;
}

// A press, a hold and a release are separate branches, so one frame handles at most one of them. A
// release off the aiming plane changes nothing: a drawn bow stays drawn and can be aimed again
// with a new hold.
void Practice::Update() {
    if (Input::GetMouseButtonDown(0)) {
        if (pointerOnAimingPlane() && dialog && !dialog->activeSelf() && P_state == PracticeState::generateArrow) {
            P_state = PracticeState::getUpBow;
            // The handle is kept so that an early release can stop the draw.
            drawRoutine = StartRoutine(waitToAdjust());
        }
    } else if (Input::GetMouseButton(0)) {
        if (pointerOnAimingPlane() && P_state == PracticeState::adjustArrow)
            DragStep(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
    } else if (Input::GetMouseButtonUp(0)) {
        if (pointerOnAimingPlane()) {
            if (P_state == PracticeState::getUpBow) {
                SetShown(reticalPointer, false);
                P_state = PracticeState::generateArrow;
                // Left running, the routine would still switch to adjustArrow after its wait, with
                // the bow already back at rest.
                StopRoutine(drawRoutine);
                bowAtRest();
            } else if (P_state == PracticeState::adjustArrow) {
                // Must come before Shoot(): recoil() gives up on a bow that still has a parent.
                if (bow) bow->transform().SetParent(nullptr, true);
                Shoot();
            }
        }
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // The first press of the key closes an open pause dialog at once, without the shrinking;
        // with none open it leaves the range.
        if (pauseDialog && pauseDialog->activeSelf()) {
            pauseDialog->SetActive(false);
            SetShown(hitArea, true);
        } else {
            SceneManager::LoadScene("Home");
        }
    }
}

Routine Practice::GenerateArrow() {
    if (P_state != PracticeState::generaingArrow) co_return;
    if (GameObject* holder = GameObject::Find("tmp")) Destroy(holder);
    // The old arrow is kept for one more frame, then tested again before it is destroyed at the
    // end.
    Ref<GameObject> oldArrow(currentArrow);
    bowOnCamera();
    glm::quat camRot = mainCam ? mainCam->transform().rotation() : glm::quat(1, 0, 0, 0);
    // The camera's rotation read as quaternion components: about 0 for the unrotated camera
    // every arrow after the first is placed with.
    cam_X_Rot = camRot.x;
    cam_Pitch_Rot = camRot.y;
    isCollide = false;
    currentArrow = bow ? Instantiate(arrowTemplate, &bow->transform()) : nullptr;
    if (currentArrow) {
        currentArrow->name = "arrow";
        currentArrow->SetActive(true);
        // A world position, unlike the local rotation and scale below, so it fits the bow only
        // because bowOnCamera() has just restored the bow's starting pose.
        currentArrow->transform().SetPosition(kArrowPosition);
        currentArrow->transform().SetLocalRotation(kArrowRotation);
        currentArrow->transform().SetLocalScale(kArrowScale);
    } else {
        Log::Error("The practice arrow \"" + arrowTemplate + "\" could not be created");
    }
    if (reticalPointer) {
        reticalPointer->transform().SetParent(nullptr, true);
        reticalPointer->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    // Each new arrow needs a fresh drag past moveDistance before the aim turns.
    x_Positive = x_Negitive = y_Positive = y_Negitive = 0;
    // The collider stays off until Shoot(), so an arrow lying on the bow makes no contacts; its
    // size is still read by drawString().
    if (currentArrow)
        if (auto* box = currentArrow->GetComponent<BoxCollider>()) box->SetEnabled(false);
    co_await NextFrame();
    // Set after the frame's wait, so presses are accepted only once the arrow is in place.
    P_state = PracticeState::generateArrow;
    if (oldArrow && oldArrow.get() != currentArrow) Destroy(oldArrow.get());
}

// Started with P_state at getUpBow; unless a release stops it, it ends in adjustArrow, where
// dragging and shooting become possible.
Routine Practice::waitToAdjust() {
    setDirectionLine();
    if (SoundManager::_instance) SoundManager::_instance->OnGetUptArrow();
    if (bowModel && bow && currentArrow) {
        // The bow arm pushes the bow forward along the arrow while the string stays on its back end.
        Transform& b = bow->transform();
        glm::vec3 nock = currentArrow->transform().position();
        // Subtracting two converted points leaves a pure offset in the bow's space, free of the
        // bow's position. Any starting point would give the same slide.
        glm::vec3 slide = b.InverseTransformPoint(nock + currentArrow->transform().up() * kDrawLength) - b.InverseTransformPoint(nock);
        Ref<Practice> self(this);
        drawTween_.Kill();
        // Only the model moves; the arrow is a child of the bow itself and stays put, so the
        // string has to be redrawn at every tween update to stay on its back end.
        drawTween_ = DOLocalMove(bowModel->transform(), slide, kDrawTime).OnUpdate([self] {
            if (self) self->drawString(true);
        });
    }
    co_await Wait(kDrawTime);
    P_state = PracticeState::adjustArrow;
}

void Practice::DragStep(float moveX, float moveY) {
    const int md = moveDistance;
    CountAimDrag(moveX, md, mouseSpped, x_Positive, x_Negitive, speedX_positive, speedX_negative);
    CountAimDrag(moveY, md, mouseSpped, y_Positive, y_Negitive, speedY_positive, speedY_negative);
    // The limit is tested before the step is added, so the angle can pass it by less than one
    // step: 49.95 plus a step of 0.1 ends at 50.05. The other turns work the same way.
    if (x_Positive > md && cam_X_Rot < kTurnLimit) cam_X_Rot += speedX_positive * autoSpeed;
    if (x_Negitive > md && cam_X_Rot > -kTurnLimit) cam_X_Rot -= speedX_negative * autoSpeed;
    // A positive pitch looks down, so an upward drag subtracts. At exactly moveDistance counts
    // neither this line nor the sinking below applies, and the pitch holds.
    if (y_Positive > md && cam_Pitch_Rot > -kTurnLimit) cam_Pitch_Rot -= speedY_positive * autoSpeed;
    // Reads y_Positive on purpose: until the upward drag has taken hold the aim sinks, moving or not.
    if (y_Positive < md && cam_Pitch_Rot < kTurnLimit) cam_Pitch_Rot += speedY_negative * autoSpeed;
    // The marker hangs on the camera, as the bow and its arrow do, so the turn below carries them
    // together and the marker can be placed first.
    setDirectionLine();
    if (mainCam) mainCam->transform().SetEulerAngles(glm::vec3(cam_Pitch_Rot, cam_X_Rot, 0.0f));
}

void Practice::setDirectionLine() {
    if (reticalPointer) {
        reticalPointer->SetActive(true);
        if (mainCam) {
            reticalPointer->transform().SetParent(&mainCam->transform(), true);
            // Facing the camera, so that it shows round at any aim.
            reticalPointer->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
    }
    laserStartPos = Laser ? Laser->transform().position() : glm::vec3(0);
    if (!currentArrow) return;
    // The arrow's length runs along its own y axis, so its rotation turns this vector into the
    // line of aim.
    laserDirPos = currentArrow->transform().rotation() * glm::vec3(0, kAimLineLength, 0);
    // In step 0 the marker stands 1.58 * 6.3 = 9.954 units out, in step 5 1.58 * 21.1 = 33.338.
    laserEndPos = laserStartPos + laserDirPos * reticalDistance;
    if (reticalPointer) reticalPointer->transform().SetPosition(laserEndPos);
}

void Practice::Shoot() {
    if (!currentArrow) return;
    // The range always shows the shot's trace; its calm shot is the step's own, without wind.
    const float calmY = stepCount >= 0 && stepCount < kStepCount ? kSteps[size_t(stepCount)].yCurve : curveVal.y;
    // Gets the step's offset from the table instead of curveVal, which may hold the wind's values
    // by now.
    ShotTrace::Begin(*currentArrow, force, glm::vec2(0.0f, calmY), true);
    if (SoundManager::_instance) SoundManager::_instance->OnShootArrow();
    if (reticalPointer) {
        reticalPointer->transform().SetParent(nullptr, true);
        reticalPointer->SetActive(false);
    }
    if (auto* box = currentArrow->GetComponent<BoxCollider>()) box->SetEnabled(true);
    if (GameObject* fx = Instantiate("Effects/goEffect")) {
        fx->transform().SetPosition(currentArrow->transform().position());
        fx->transform().SetParent(&currentArrow->transform(), true);
        fx->name = "GOEffect";
    }
    auto* rb = currentArrow->GetComponent<Rigidbody>();
    if (rb) rb->useGravity = true;
    if (reticalPointer) {
        reticalPointer->transform().SetParent(nullptr, true);
        reticalPointer->transform().SetAsLastSibling();
    }
    // The force follows the arrow, but curveVal is added along the world's x and y axes and does
    // not turn with the aim. In step 0 that is 15 along the arrow plus 3.3 upward.
    if (rb) rb->AddForce(currentArrow->transform().up() * force + glm::vec3(curveVal.x, curveVal.y, 0.0f), ForceMode::Impulse);
    // Once off the bow, the arrow is no longer moved by the bow's recoil.
    currentArrow->transform().SetParent(nullptr, true);
    P_state = PracticeState::shootArrow;
    Log::Info("Practice arrow shot");
    // The string snaps forward as the arrow leaves it, and the bow follows through.
    drawTween_.Kill();
    drawString(false);
    // Comes after drawTween_ is stopped and the string released, so that the bow drops undrawn.
    StartRoutine(recoil());
}

void Practice::drawString(bool toArrow) {
    if (!bowString || !bowModel || !bow || bowString->positionCount() < 3) return;
    Transform& model = bowModel->transform();
    // Captured once per model. The first call comes from bowOnCamera(), before any draw has bent
    // the limbs.
    if (flex_.model() != &model) flex_.Capture(&model);
    Transform* top = model.GetChild(0);
    Transform* bottom = model.GetChild(1);
    if (!top || !bottom) return;
    Transform& b = bow->transform();
    if (toArrow && currentArrow) {
        // The arrow's back end: the rear of its box along its length. The limbs bend to it first,
        // since the string's ends ride on their tips.
        float half = 0;
        if (auto* box = currentArrow->GetComponent<BoxCollider>()) half = 0.5f * box->size.y;
        // Goes through the arrow's own transform, so the box's half length is scaled with the
        // arrow. Without a box, half is 0 and the arrow's origin is used.
        glm::vec3 nock = currentArrow->transform().TransformPoint(glm::vec3(0, -half, 0));
        flex_.DrawTo(nock);
        bowString->SetPosition(1, b.InverseTransformPoint(nock));
    } else {
        flex_.Rest();
    }
    // Read only after the limbs have been bent or rested, because that moves the tips.
    glm::vec3 a = b.InverseTransformPoint(top->position()), z = b.InverseTransformPoint(bottom->position());
    // Halfway between the tips, which makes the undrawn string a straight line.
    if (!(toArrow && currentArrow)) bowString->SetPosition(1, 0.5f * (a + z));
    bowString->SetPosition(0, a);
    bowString->SetPosition(2, z);
}

void Practice::bowAtRest() {
    // A tween still running would slide the model forward again and redraw the string to the
    // arrow.
    drawTween_.Kill();
    if (bowModel) bowModel->transform().SetLocalPosition(glm::vec3(0));
    drawString(false);
}

Routine Practice::recoil() {
    if (!mainCam || !bow || bow->transform().parent()) co_return;
    Transform& cam = mainCam->transform();
    Transform& b = bow->transform();
    const glm::quat camRot0 = cam.rotation();
    // Position and rotation are kept relative to the camera, so the bow can be placed anew in the
    // view each frame while the camera moves.
    const glm::vec3 startPos = glm::inverse(camRot0) * (b.position() - cam.position());
    const glm::quat startRot = glm::inverse(camRot0) * b.rotation();
    glm::vec3 lastCam = cam.position();
    float t = 0;
    while (t < kRecoilSeconds) {
        co_await NextFrame();
        // Checked after every wait: a new arrow puts the bow back on the camera, and the recoil
        // must then leave its pose alone.
        if (!bow || bow->transform().parent()) co_return;
        t += Time::deltaTime();
        float k = std::min(1.0f, t / kRecoilSeconds);
        // Fast at first, then slowing: halfway through, k = 0.5 gives e = 0.75, so the bow is
        // already 0.5625 down and tipped by 18.75 degrees.
        float e = 1.0f - (1.0f - k) * (1.0f - k);
        // The chase moves the camera after this step: go by where it will be, as it moved last.
        glm::vec3 camPos = cam.position();
        // A camera that went from z = 1 to z = 3 in the last frame is expected at z = 5.
        glm::vec3 ahead = camPos + (camPos - lastCam);
        lastCam = camPos;
        glm::quat camRot = cam.rotation();
        glm::quat tip = glm::angleAxis(glm::radians(kRecoilTipDegrees * e), glm::vec3(1, 0, 0));
        b.SetPosition(ahead + camRot * (startPos + kRecoilDrop * e));
        // Applied from right to left: the bow's starting pose, then the tip about the camera's x
        // axis, then the camera's present rotation.
        b.SetRotation(camRot * tip * startRot);
    }
}
