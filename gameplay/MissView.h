#pragma once
// What the player sees of a miss: a marker where the arrow came down (it stays until the next
// arrow is loosed), a short "Miss" on the HUD, and the camera's look at the landing point and the
// target together while the miss plays out.
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Transform;
}

namespace MissView {

// Where a missed arrow came down: the surface it struck (the arrow may have run a little into
// the volume it touched before the contact was seen) and that surface's normal.
struct Landing {
    glm::vec3 point{0};
    glm::vec3 normal{0, 1, 0};
};
Landing FindLanding(const engine::GameObject& arrow);

// The centre of the live scoring target (a centre ring, else an object tagged "target") nearest
// to p; nullopt when the level has none left.
std::optional<glm::vec3> NearestTarget(const glm::vec3& p);

// A ball of space the view must hold: a point and the room it needs around it (m).
struct Keep {
    glm::vec3 centre;
    float radius;
};
struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};
// A camera pose that holds every ball inside the picture with a margin (the HUD's bands left
// free), looking down at them from the archer's side. fovY in degrees; aspect = width / height.
Pose Framing(const std::vector<Keep>& keep, const glm::vec3& archer, float fovY, float aspect);

// The miss as the player sees it, started with the miss routine: places the marker, shows "Miss"
// and flies the camera to the framing of the landing point and the nearest target. The routine's
// own return of the camera to the archer follows as before.
// With `cut` the camera is put there at once (reduced motion).
void Show(const engine::GameObject& arrow, engine::Transform& cam, const glm::vec3& archer, bool cut = false);

// Seconds the camera takes to reach the miss view.
constexpr float kFlySeconds = 0.3f;
// Marker size at this distance from the archer; farther marks grow with the distance so that
// they read from the bow as well.
constexpr float kMarkerDistance = 15.0f;

}  // namespace MissView

// On the landing marker: it goes when the next arrow is loosed (the play state becomes
// `ShootArrow` again after the miss has ended).
class MissMarker : public engine::Component {
public:
    void Update() override;

private:
    bool missOver_ = false;  // the play state has left the shot that made this mark
};
