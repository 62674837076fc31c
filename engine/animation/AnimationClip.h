#pragma once
// Keyframed motion of an object and its named children: local position, rotation (quaternion or
// Euler angles), scale, UI rect position and size, a UI graphic's colour or alpha, and
// activation. A clip is data (scene and template files hold clips as JSON, see README.md) and
// is sampled at a time by the Animation component that plays it.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimationTrack.h"

namespace engine {

class Fields;
class GameObject;

enum class AnimationWrap {
    Once,          // plays to the end, holds the end pose and stops
    Loop,          // starts over at the end
    PingPong,      // runs back and forth
    ClampForever,  // holds the end pose and keeps playing until stopped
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

const char* ToString(AnimationWrap w);

}  // namespace engine
