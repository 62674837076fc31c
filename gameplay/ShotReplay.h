#pragma once
// The instant replay of a centre hit: for a moment after the hit a small replay button shows; a
// tap on it plays the last stretch of the arrow's flight again in slow motion, seen from beside
// the arrow, and then puts everything back exactly as it was at the tap. The level stands still
// meanwhile: game time stops (the countdown, the hit's own sequence, the tweens and routines of
// the level wait), so a replay costs the player nothing and changes no counter, score or stored
// value.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "gameplay/ShotTrace.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

class ShotReplay : public engine::Component {
public:
    static constexpr const char* kObjectName = "shotReplay";
    static constexpr const char* kButtonName = "ReplayButton";
    // The button shows this long (game seconds) after the hit.
    static constexpr float kOfferSeconds = 2.0f;
    // The replay covers at most this much of the end of the flight (s), played at kSlowMotion of
    // its speed.
    static constexpr float kReplaySeconds = 1.5f;
    static constexpr float kSlowMotion = 0.35f;
    // The button: canvas units, its centre this far in from the safe area's right edge and up
    // from the middle of the screen, clear of the aim point in the middle and of the HUD's panels.
    static constexpr glm::vec2 kButtonSize{150, 72};
    static constexpr glm::vec2 kButtonInset{-100, -40};
    // Where the replay camera rides: beside the arrow (m, to its side, above, behind).
    static constexpr float kBeside = 1.3f;
    static constexpr float kAbove = 0.35f;
    static constexpr float kBehind = 0.7f;

    // Offers the replay of the last shot's recorded flight (none without one).
    static ShotReplay* Offer();
    // A replay is playing.
    static bool Running();

    // The button's action: plays the replay (once).
    void Play();
    // The replay's seconds of flight, from and to (game seconds since the release).
    float from() const { return from_; }
    float to() const { return to_; }

    void Update() override;
    void OnDestroy() override;

private:
    void Show(float progress);
    void Save();
    void Finish();
    // Lets the level's clock run again (once the app has it running).
    void Release();

    static ShotReplay* running_;
    engine::Ref<engine::GameObject> button_;
    engine::RectTransform* countdownBar_ = nullptr;
    float offerLeft_ = kOfferSeconds;
    bool played_ = false;
    bool finished_ = false;  // played to its end; the clock may still wait for the app's focus
    float savedScale_ = 1;
    float from_ = 0, to_ = 0;
    float progress_ = 0;
    engine::TweenHandle driver_;

    // What the replay moves and puts back.
    bool saved_ = false;
    engine::Ref<engine::GameObject> arrow_;
    engine::Transform* arrowParent_ = nullptr;
    glm::vec3 arrowLocalPos_{0}, arrowLocalScale_{1};
    glm::quat arrowLocalRot_{1, 0, 0, 0};
    std::vector<ShotTrace::Pose> poses_;  // the flight, as recorded by the shot's trace
    engine::Ref<engine::GameObject> trace_;
    std::vector<engine::Ref<engine::GameObject>> hiddenStrokes_;
    engine::Ref<engine::GameObject> cam_;
    engine::Transform* camParent_ = nullptr;
    glm::vec3 camPos_{0};
    glm::quat camRot_{1, 0, 0, 0};
};
