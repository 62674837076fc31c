#pragma once
// The trace of the last shot: where the arrow flew, and beside it, dashed, where it would have
// flown without the wind from the same aim, so the player sees how far and which way the wind bent
// it. Both are drawn faintly once the arrow has landed and stay until the next arrow is loosed. The practice range always draws it;
// a level only with the "ShotTrace" setting on. Either way the flight is recorded (the instant
// replay plays it back), and a level without the setting draws nothing.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

class ShotTrace : public engine::Component {
public:
    static constexpr const char* kObjectName = "shotTrace";

    // One frame of the recorded flight: the arrow's world pose, and the game seconds since the
    // release.
    struct Pose {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1};
        float seconds = 0;
    };

    // The arrow is about to be loosed with the impulse of its axis times `force` plus
    // (offset, 0), and would have had `calmOffset` in calm air: the last shot's trace goes, this
    // shot's starts. Call before the launch, with the arrow still on the bow.
    static ShotTrace* Begin(engine::GameObject& arrow, float force, glm::vec2 calmOffset, bool drawn);
    // The trace of the scene's last shot; null before the first.
    static ShotTrace* Current();
    // Whether a level draws the trace: the "ShotTrace" setting.
    static bool DrawnInLevels();

    // Seconds of flight the windless path covers at most.
    static constexpr float kSeconds = 3.0f;
    // The lines keep about one width on screen: this many metres wide per metre from the eye that
    // looks at them (the archer's, or the camera's close look at the hit), never thinner than
    // kMinWidth; the dark edge under each line is kEdge times as wide. A stroke that passes
    // within kNearEye of the eye is left out: that close it would sweep across the view.
    static constexpr float kWidthPerMetre = 0.0034f;
    static constexpr float kMinWidth = 0.003f;
    static constexpr float kEdge = 2.2f;
    static constexpr float kNearEye = 1.5f;
    // The windless path's dashes and gaps (m).
    static constexpr float kDash = 0.55f;
    static constexpr float kGap = 0.4f;
    static const engine::Color kFlownColour;
    static const engine::Color kCalmColour;
    static const engine::Color kEdgeColour;

    // The arrow tip's path so far, from the release.
    const std::vector<glm::vec3>& flown() const { return flown_; }
    // The windless shot's tip path, from the release to where it first touches anything.
    const std::vector<glm::vec3>& windless() const { return windless_; }
    const std::vector<Pose>& poses() const { return poses_; }
    bool drawn() const { return drawn_; }
    // The arrow of the shot (null once it is gone).
    engine::GameObject* arrow() const { return arrow_.get(); }
    // The arrow is still in free flight (its path still grows).
    bool flying() const { return flying_; }

    void Update() override;

private:
    void Record();
    // A stroke of the trace: a dark edge and the coloured line on it, widths by distance.
    void AddStroke(const std::vector<glm::vec3>& points, const engine::Color& colour);
    void DrawWindless();
    void DrawFlown();
    // Fits every stroke to the eye where the main camera is now: its widths, and whether it is drawn.
    void FitToEye();

    engine::Ref<engine::GameObject> arrow_;
    float half_ = 0;  // from the arrow's centre to its tip (m)
    std::vector<glm::vec3> flown_;
    std::vector<glm::vec3> windless_;
    std::vector<Pose> poses_;
    bool drawn_ = false;
    bool flying_ = false;
    float seconds_ = 0;
    // Points of the flown path in one stroke.
    static constexpr size_t kFlownRun = 6;
};
