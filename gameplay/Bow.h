#pragma once
// The bow in front of the camera: touch handling, the aim rule, the reticle, the string, the shot,
// and the arrow supply around one aim (generation, get-up, auto-shoot, camera release).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "gameplay/BowFlex.h"
#include "gameplay/GameTypes.h"

namespace engine {
class LineRenderer;
class Material;
}  // namespace engine

class Bow : public engine::Component {
public:
    static Bow* _instance;
    static GameStatus _gameStatus;  // the play state of the level

    // Resting pose relative to the camera.
    static constexpr glm::vec3 kRestPosition{0.35f, -0.37f, 0.9775133f};
    static const glm::quat kRestRotation;
    static constexpr glm::vec3 kArrowScale{0.02970135f, 0.07549388f, 0.01456125f};
    static const glm::quat kRaisedArrowRotation;
    static constexpr glm::vec3 kRaisedArrowPosition{0.006500009f, -0.0001400004f, 0.004100001f};
    static constexpr glm::vec3 kHitAreaPressed{0, 0, 1.109f};
    static constexpr glm::vec3 kHitAreaReleased{0, -0.3f, 1.109f};
    // After the shot the bow drops out of view below the picture (its follow-through) in this
    // long, moving this far down and back from its resting place (camera space) and tipping its
    // top forward by kRecoilTipDegrees; meanwhile it keeps to the camera that chases the arrow,
    // so that the chase cannot sweep it across the picture.
    static constexpr float kRecoilSeconds = 0.3f;
    static constexpr glm::vec3 kRecoilDrop{0.08f, -0.75f, -0.15f};
    static constexpr float kRecoilTipDegrees = 25.0f;
    // Parts of a bow pattern model the bow material leaves alone (nocks, grip wrap).
    static constexpr const char* kTrimTag = "trim";

    engine::GameObject* mainCam = nullptr;
    engine::LineRenderer* line1 = nullptr;
    engine::LineRenderer* line2 = nullptr;
    engine::GameObject* topAnchor = nullptr;
    engine::GameObject* bottomAnchor = nullptr;
    std::string arrowTemplate = "Gameplay/arrow";  // every arrow is made from it
    engine::GameObject* currentArrow = nullptr;
    engine::LineRenderer* Laser = nullptr;
    std::vector<std::string> arrowMat;   // material colours of the arrow per pattern ("#RRGGBB")
    std::vector<std::string> bowMat;     // material colours of the bow body (riser, limbs) per pattern
    std::vector<engine::GameObject*> bowPattern;
    float cam_X_Rot = 0;       // aim yaw, degrees; positive turns right
    float cam_Pitch_Rot = 0;   // aim pitch, degrees; positive looks down
    // How far along the arrow's line (in units of 5.94 m) the reticle rests when the flight it
    // traces meets nothing within kReticleTraceSeconds.
    float reticalDistance = 3.4f;
    float force = 20;          // launch impulse along the arrow's axis (m/s for the 1 kg arrow)
    static constexpr float kReticleTraceSeconds = 3.0f;
    // The reticle keeps the size on screen it has at this distance (its scale 0.12 there).
    static constexpr float kReticleReferenceDistance = 18.4f;
    glm::vec2 curveVal{0};     // wind offset added to every launch impulse
    // The part of curveVal that is not drift: the offset of a shot the wind does not bend (the
    // base offset of the wind tables once a wind was drawn). The reticle traces this shot.
    glm::vec2 neutralCurve{0};
    glm::vec3 init_CameraPos{0};
    glm::vec3 laserStartPos{0}, laserDirPos{0}, laserEndPos{0};
    int moveDistance = 5;
    int x_Positive = 0, x_Negitive = 0, y_Positive = 0, y_Negitive = 0;
    float speedX_positive = 0.5f, speedX_negative = 0.5f, speedY_positive = 0.5f, speedY_negative = 0.5f;
    // The player's factor on the turning speed (the settings' aim speed), read as each arrow is
    // raised; 1.0 turns as the game always has.
    float aimSensitivity = 1.0f;
    bool isCollide = false;
    AirMode airmode = AirMode::left_bottom;

    int autoShootCountDown = 15;
    engine::RoutineHandle getUpRoutine;
    engine::TweenHandle getUpArrowRotation;
    engine::TweenHandle getUpArrowPosition;
    bool isCameraFree = false;

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void setDirectionLine();
    // Gives the reticle its size on screen for its distance and the camera's zoom.
    void sizeReticle();
    // Where the current arrow, shot now with `neutralCurve` as its offset, would first touch
    // anything (the aiming plane aside), stepping as the physics does; false when that flight
    // meets nothing within kReticleTraceSeconds. seconds: the flight time to that point.
    bool neutralLanding(glm::vec3& point, float* seconds = nullptr) const;
    // That undrifted flight of the arrow's tip, one physics step at a time (from, to, step index),
    // until visit returns true (then true) or kReticleTraceSeconds have passed (false).
    bool traceNeutralFlight(const std::function<bool(const glm::vec3&, const glm::vec3&, int)>& visit) const;
    void Shoot();
    void resetArrowPos();
    void my();

    engine::Routine GenerateArrow();
    engine::Routine waitForBowGetUp();
    void OnGetUpComplete();
    void resetBow();
    void autoShoot();
    engine::Routine increaseAutoProgBar();
    engine::Routine waitToFreeCamera();

    // One aim step from this frame's pointer movement (only its sign counts).
    void AimStep(float moveX, float moveY);
    // The limbs of the bow model in use, bent by the draw.
    const BowFlex& flex() const { return flex_; }

private:
    // The object the ray from the camera through the pointer hits first, or nullptr when it hits
    // nothing (or there is no camera).
    engine::GameObject* objectUnderPointer() const;
    void drawStringTo(const glm::vec3& nock);
    void stringAtRest();
    // The follow-through after a shot, then the bow keeps below the picture; ends when a new arrow
    // puts the bow back on the camera.
    engine::Routine recoil();

    bool pressOnHitArea_ = false;  // the current press began on (and is still over) "hitArea"
    glm::vec3 arrowTemplatePos_{0};
    glm::quat arrowTemplateRot_{1, 0, 0, 0};
    // The materials of the selected pattern, fixed at level start.
    engine::Color bowColour_;
    engine::Color arrowColour_;
    bool hasArrowColour_ = false;
    BowFlex flex_;
};
