#pragma once
// One animated property of a clip: a path to the object it drives, the property, and keys in
// time order, with the interpolation between them.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

enum class AnimationInterpolation {
    Linear,  // straight between keys (rotations: slerp)
    Smooth,  // a curve through the keys that never overshoots them (see README.md)
    Step,    // holds each key's value until the next key
};

enum class AnimationProperty {
    Position,          // local position, 3 numbers
    Rotation,          // local rotation, quaternion [x, y, z, w]
    Euler,             // local rotation as [pitch, yaw, roll] degrees (turns past 180 kept)
    Scale,             // local scale, 3 numbers or one
    Color,             // the Graphic's colour, [r, g, b, a] or "#RRGGBBAA"
    Alpha,             // the Graphic's alpha only, one number
    AnchoredPosition,  // the RectTransform's anchoredPosition, 2 numbers
    SizeDelta,         // the RectTransform's sizeDelta, 2 numbers
    Active,            // the object's active flag, true/false (always stepped)
};

struct AnimationKey {
    float time = 0;      // seconds from the start of the clip
    glm::vec4 value{0};  // unused components are 0; quaternions as (x, y, z, w)
};

struct AnimationTrack {
    std::string path;  // "" for the animated object itself, "Panel/Star" for a descendant
    AnimationProperty property = AnimationProperty::Position;
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
    std::vector<AnimationKey> keys;  // in time order

    // The value at a time in seconds; before the first key the first value, after the last the
    // last value. A track without keys gives zero.
    glm::vec4 Evaluate(float time) const;
};

const char* ToString(AnimationProperty p);
const char* ToString(AnimationInterpolation i);

}  // namespace engine
