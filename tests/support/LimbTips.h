#pragma once
// Where a bow pattern model's limb tips are, in the model's own frame measured in metres: how far
// each tip lies forward of the grip (towards the target) and out from it along the limbs. The
// frame is taken from the model at rest (up from the lower string end to the upper, forward from
// the string to the grip), so that a tip that bends back shows as less forward.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace qf {

struct LimbTips {
    // Tip of the upper and the lower limb: (out along the limbs, forward), metres.
    std::array<glm::vec2, 2> tip{};
    float span = 0;  // tip to tip, metres
};

class LimbTipGauge {
public:
    // Reads the frame from the model, which must be at rest.
    explicit LimbTipGauge(const engine::Transform& model) : model_(model) {
        const glm::vec3 t = model.GetChild(0)->localPosition(), b = model.GetChild(1)->localPosition();
        up_ = glm::normalize(t - b);
        grip_ = model.Find("grip")->localPosition();
        glm::vec3 f = grip_ - 0.5f * (t + b);
        forward_ = glm::normalize(f - up_ * glm::dot(f, up_));
    }
    LimbTips Now() const {
        LimbTips out;
        const float metres = model_.lossyScale().x;
        glm::vec3 ends[2];
        for (size_t i = 0; i < 2; ++i) {
            // The nock at the limb's end.
            const engine::Transform* nock = model_.GetChild(i)->Find("nock");
            ends[i] = model_.InverseTransformPoint(nock->position());
            glm::vec3 d = ends[i] - grip_;
            out.tip[i] = glm::vec2(std::abs(glm::dot(d, up_)), glm::dot(d, forward_)) * metres;
        }
        out.span = glm::distance(ends[0], ends[1]) * metres;
        return out;
    }

private:
    const engine::Transform& model_;
    glm::vec3 up_{0}, forward_{0}, grip_{0};
};

}  // namespace qf
