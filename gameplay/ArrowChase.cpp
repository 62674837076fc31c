#include "gameplay/ArrowChase.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/tween/Ease.h"
#include "gameplay/bollet.h"

using namespace engine;

namespace ArrowChase {

glm::vec3 ChasePoint(const glm::vec3& arrowPos, const glm::vec3& velocity, float frameSeconds) {
    const float speed = glm::length(velocity);
    if (speed < 1e-3f || frameSeconds <= 0.0f) return arrowPos;
    // A tween restarted every frame moves the camera the eased fraction a of the way per frame;
    // behind a point moving at v it settles v * dt * (1 - a) / a back.
    const float a = EaseValue(kDefaultEase, frameSeconds / kChaseSeconds);
    const float lag = a > 0.0f ? frameSeconds * (1.0f - a) / a : 0.0f;
    const glm::vec3 dir = velocity / speed;
    glm::vec3 above = glm::vec3(0, 1, 0) - dir * dir.y;
    // Straight up or down there is no "above" the line: the camera stays on it.
    above = glm::length(above) > 1e-3f ? glm::normalize(above) : glm::vec3(0);
    return arrowPos + velocity * lag - dir * kBehind + above * kAbove;
}

}  // namespace ArrowChase

void ArrowTrail::Start() {
    line_ = GetComponent<LineRenderer>();
    if (line_) line_->SetPositionCount(0);
}

bool ArrowTrail::Flying() const {
    Transform* arrow = transform().parent();
    if (!arrow || arrow->parent()) return false;  // still on the bow, or stuck in its holder
    bollet* b = arrow->gameObject().GetComponent<bollet>();
    return b && b->rgd;
}

void ArrowTrail::Update() {
    if (!line_) return;
    if (Flying()) {
        flown_ = true;
        points_.insert(points_.begin(), transform().position());
        float length = 0;
        for (size_t i = 1; i < points_.size(); ++i) {
            length += glm::length(points_[i] - points_[i - 1]);
            if (length > kLength) {
                points_.resize(i + 1);
                break;
            }
        }
    } else if (!points_.empty()) {
        // The arrow has stopped: the tail catches up with it over a few frames.
        points_.resize(points_.size() > 3 ? points_.size() - 3 : 0);
    } else if (flown_) {
        SetEnabled(false);  // an arrow flies once
    }
    line_->SetPositionCount(points_.size() >= 2 ? int(points_.size()) : 0);
    for (size_t i = 0; points_.size() >= 2 && i < points_.size(); ++i) line_->SetPosition(int(i), points_[i]);
}
