#pragma once
// The practice range: a fixed cycle of seven guided steps (one target moving away, then three
// more, the last four with wind), the instructions and pause dialogs and the back key; and its
// own bow: the arrow on the bow, the draw, the drag aim with its aim marker, and the launch.
// The arrow in flight is Practice_Arrow, which hands each shot back through NextStep() or
// GenerateArrow().
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "gameplay/BowFlex.h"
#include "practice/PracticeTypes.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
class Text;
}  // namespace engine

class Practice : public engine::Component {
public:
    static Practice* instance;

    // One row of the step data: launch impulse, vertical offset, aim marker distance and scale.
    struct StepData {
        float force;
        float yCurve;
        float reticleDistance;
        float reticleScale;
    };
    static constexpr int kStepCount = 7;
    static const std::array<StepData, kStepCount> kSteps;

    // The practice wind's curve tables: 20 elements, 0..8 filled.
    using WindCurve = std::array<float, 20>;
    static constexpr float kWindStep = 0.8f;  // drift per band, whatever bow the player owns
    // Band of a practice wind speed (km/h): 1 for [50, 70), one per 20 km/h, 8 from 190 on;
    // -1 below 50 (the draw never gives that).
    static int WindBand(float speed);
    // Fills the tables for a direction from (0, 5.6) by repeated float addition; false (tables
    // untouched) for a direction outside 0..6.
    static bool WindTables(int side, WindCurve& X_val, WindCurve& Y_val);
    // "120km/h" for 120: the speed's decimal text before any ".", then "km/h".
    static std::string WindText(float speed);

    // --- the range
    engine::GameObject* mainCam = nullptr;
    engine::GameObject* bow = nullptr;
    engine::GameObject* target_1 = nullptr;
    engine::GameObject* target_2 = nullptr;
    engine::GameObject* target_3 = nullptr;
    engine::GameObject* target_4 = nullptr;
    engine::GameObject* wind = nullptr;
    engine::GameObject* dialog = nullptr;
    engine::GameObject* reticalPointer = nullptr;
    float reticalDistance = 0;
    float force = 0;
    glm::vec2 curveVal{0};  // x sideways (only the wind sets it), y up
    glm::vec3 init_CameraPos{0};
    glm::vec3 init_BowPos{0};
    glm::quat init_BowRot{1, 0, 0, 0};
    int DistanceCount = 0;
    int stepCount = 0;      // 0..6; 7 for an instant after the last step's hit
    engine::Text* distanceValue = nullptr;
    engine::Text* txtwindInfo = nullptr;
    PracticeState P_state = PracticeState::generaingArrow;
    std::vector<glm::vec3> targetPos;  // where target_1 stands in steps 0..3
    engine::GameObject* windBoard = nullptr;
    float finalAirSpeed = 0;  // km/h
    std::vector<engine::ParticleSystem*> particles;
    std::vector<engine::GameObject*> wind_particles;
    airSide airmode = airSide::left_bottom;
    engine::GameObject* hitArea = nullptr;
    engine::GameObject* pauseDialog = nullptr;

    // --- the bow
    bool isCollide = false;
    std::string arrowTemplate = "Gameplay/practiceArrow";
    engine::GameObject* currentArrow = nullptr;
    glm::vec3 laserStartPos{0}, laserDirPos{0}, laserEndPos{0};
    engine::GameObject* Laser = nullptr;
    float mouseSpped = 0;  // added to a drag speed while its direction is held
    float autoSpeed = 0;   // degrees per frame per unit of drag speed
    int x_Positive = 0, x_Negitive = 0, y_Positive = 0, y_Negitive = 0;
    float speedX_positive = 0.5f, speedX_negative = 0.5f, speedY_positive = 0.5f, speedY_negative = 0.5f;
    float cam_X_Rot = 0;      // degrees about the vertical axis
    float cam_Pitch_Rot = 0;  // degrees; positive looks down
    int moveDistance = 5;
    engine::RoutineHandle drawRoutine;
    // The bow's model, which the draw slides forward along the arrow by kDrawLength, and its string
    // (tip, middle, tip, in the bow's space): the middle rides on the arrow's back end while drawn.
    engine::GameObject* bowModel = nullptr;
    engine::LineRenderer* bowString = nullptr;
    static constexpr float kDrawLength = 0.3f;
    // After the shot the bow drops out of view below the picture in this long, this far down and
    // back (camera space), tipping its top forward; meanwhile it keeps to the chasing camera.
    static constexpr float kRecoilSeconds = 0.3f;
    static constexpr glm::vec3 kRecoilDrop{0.08f, -0.75f, -0.15f};
    static constexpr float kRecoilTipDegrees = 25.0f;

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The range.
    void LoadDialog();
    void nextStep();
    void NextStep();
    engine::Routine practice_1();
    engine::Routine practice_2();
    engine::Routine practice_3();
    engine::Routine practice_4();
    void setDistanceData();
    void data(float _force, float _Y_curve, float _reticleDistance, glm::vec2 _reticaleScale);
    void setAirSide();
    // The practice wind for a drawn speed and direction (the direction is not used at 50 km/h).
    void setAirSide(float speed, int side);
    void windDirection(int val);
    void arrowMovementSpeedAsPerWind(const WindCurve& X_val, const WindCurve& Y_val);
    void OnPause();
    void close();
    engine::Routine closePauseDialog();
    void home();
    void RePlay();

    // The bow.
    engine::Routine GenerateArrow();
    engine::Routine waitToAdjust();
    void setDirectionLine();
    void Shoot();
    // One drag step from this frame's pointer movement (only its sign counts).
    void DragStep(float moveX, float moveY);

    // The limbs of the bow model, bent by the draw.
    const BowFlex& flex() const { return flex_; }

private:
    // A ray from the camera through the pointer has its first hit on the aiming plane.
    bool pointerOnAimingPlane() const;
    void showDistance();
    void showOnly(engine::GameObject* target);
    void bowOnCamera();
    engine::Routine startStep();
    // The string from tip to tip, or drawn to the current arrow's back end.
    void drawString(bool toArrow);
    void bowAtRest();
    engine::Routine recoil();
    engine::TweenHandle drawTween_;

    WindCurve X_val_{};
    WindCurve Y_val_{};
    BowFlex flex_;
};
