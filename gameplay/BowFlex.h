#pragma once
// The limbs of a bow pattern model bend as the string is drawn and spring back when it is let go,
// in the levels and on the practice range. The model is one of tools/bow_model.py's: the string's
// two ends as its children 0 and 1, a "grip", and an "upperLimb" and a "lowerLimb" whose origins
// are where they leave the riser. Each limb turns about its root towards the archer, carrying the
// string's end on it, by an angle that grows with how far the string's middle is drawn back.
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Transform;
}

class BowFlex {
public:
    // Degrees a limb turns per bow length (tip to tip at rest) of draw, and the most it turns.
    static constexpr float kDegreesPerDraw = 45.0f;
    static constexpr float kMaxDegrees = 18.0f;

    // Takes the model's pose at rest (call while it is at rest). A model without the parts above
    // is left alone.
    void Capture(engine::Transform* model);
    engine::Transform* model() const { return model_; }
    // Bends the limbs for the string's middle at `nock` (world position).
    void DrawTo(const glm::vec3& nock);
    // The limbs straight back at rest.
    void Rest() { bend(0.0f); }
    // How far each limb is turned now, degrees.
    float degrees() const { return degrees_; }

private:
    void bend(float degrees);

    struct Limb {
        engine::Transform* limb = nullptr;
        engine::Transform* end = nullptr;  // the string's end on this limb
        float sign = 1;                    // +1 for the upper limb, -1 for the lower
        glm::quat limbRot{1, 0, 0, 0}, endRot{1, 0, 0, 0};
        glm::vec3 endPos{0};
    };
    engine::Transform* model_ = nullptr;
    std::array<Limb, 2> limbs_{};
    glm::vec3 middle_{0};  // the string's middle at rest, model space
    glm::vec3 forward_{0}, side_{0};
    float length_ = 1;
    float degrees_ = 0;
};
