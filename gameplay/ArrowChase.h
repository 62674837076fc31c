#pragma once
// How the camera follows an arrow in flight so that the player reads it: the chase's aim point and
// the thin trail the arrow leaves behind it.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class LineRenderer;
}

namespace ArrowChase {

// Each frame the camera eases toward the aim point over this long (s).
constexpr float kChaseSeconds = 0.5f;
// Where the camera settles relative to the arrow: this far behind it along the flight and this
// far above its line (m, square to the flight), so the shaft is seen at a slant of about 16
// degrees however steep the flight, and the target stays ahead.
constexpr float kBehind = 1.6f;
constexpr float kAbove = 0.45f;

// The point this frame's chase tween heads for. A tween restarted every frame toward a moving
// point lags behind it by a fixed time (the ease's first step covers only part of the way); the
// aim point leads the arrow by that lag, so the camera ends up kBehind/kAbove from the arrow
// rather than several metres back. With no velocity it is the arrow's position.
glm::vec3 ChasePoint(const glm::vec3& arrowPos, const glm::vec3& velocity, float frameSeconds);

}  // namespace ArrowChase

// The trail of a flying arrow: on the arrow's child at the nock, a world-space line through the
// last places the nock passed, fading out behind it. It draws only while the arrow flies free
// (shot off the bow, still with its body) and shrinks away once the arrow has stopped.
class ArrowTrail : public engine::Component {
public:
    static constexpr float kLength = 0.9f;  // metres of flight the trail covers

    void Start() override;
    void Update() override;

private:
    bool Flying() const;
    engine::LineRenderer* line_ = nullptr;
    std::vector<glm::vec3> points_;  // newest first
    bool flown_ = false;
};
