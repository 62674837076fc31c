#pragma once
// Keyframed motion of an object and its named children: local position, rotation (quaternion or
// Euler angles), scale, UI rect position and size, a UI graphic's colour or alpha, and
// activation. A clip is data (scene and template files hold clips as JSON, see README.md) and
// is sampled at a time by the Animation component that plays it.
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Fields;
class GameObject;

enum class AnimationWrap {
    Once,          // plays to the end, holds the end pose and stops
    Loop,          // starts over at the end
    PingPong,      // runs back and forth
    ClampForever,  // holds the end pose and keeps playing until stopped
};

enum class AnimationInterpolation {
    Linear,  // straight between keys (rotations: slerp)
    Smooth,  // a curve through the keys, easing in at the first and out at the last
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

class AnimationClip {
public:
    std::string name;
    AnimationWrap wrap = AnimationWrap::Once;
    // Seconds; 0 means "up to the last key".
    float length = 0;
    std::vector<AnimationTrack> tracks;

    float Length() const;

    // Code-side building: adds a track and returns it for its keys.
    AnimationTrack& AddTrack(AnimationProperty property, const std::string& path = "",
                             AnimationInterpolation interpolation = AnimationInterpolation::Linear);

    // Applies every track at `clipTime` (seconds inside the clip, already wrapped) to `root`
    // and its descendants. Paths that find nothing and graphics that are missing are logged once
    // per clip and skipped.
    void Sample(GameObject& root, float clipTime) const;

    // The time inside the clip after `elapsed` seconds of play, and whether a Once clip has
    // reached its end.
    float WrapTime(float elapsed, bool& finished) const;

    // JSON in the shape of README.md. Parsing fails (null, with the reason in `error`) on a
    // malformed clip; nothing throws.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string& error);
    nlohmann::json ToJson() const;

    // A clip field of a component (LevelManager-style designer values), stored as the clip's
    // JSON: AnimationClip::Field(f, "intro", intro). A malformed clip is logged and leaves the
    // field as it was.
    static void Field(Fields& f, const char* name, std::shared_ptr<AnimationClip>& clip);

private:
    mutable std::vector<std::string> reported_;  // problems already logged
    void ReportOnce(const std::string& line) const;
};

const char* ToString(AnimationProperty p);
const char* ToString(AnimationWrap w);
const char* ToString(AnimationInterpolation i);

}  // namespace engine
