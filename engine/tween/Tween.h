#pragma once
// One tween: plain data owned by the TweenSystem and advanced once a frame. Its value is computed
// from its start time, its duration and the clock, never by adding a step per frame, so a frame
// hitch only makes it jump ahead and a finished tween always lands on its end value.
// Game code never holds a Tween; it holds a TweenHandle (TweenHandle.h).
#include <cstdint>
#include <functional>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Component;
class GameObject;
class Transform;

// What happens at the end of each loop: start over, or play backwards.
enum class LoopType : uint8_t { Restart, Yoyo };

// What a tween writes. Transform properties are read and written directly; Custom goes through
// the getter and setter given to To().
enum class TweenProperty : uint8_t {
    Custom,
    Position,        // world position
    LocalPosition,
    LocalPositionX,  // one axis of the local position; the other two are left as they are
    LocalPositionY,
    LocalPositionZ,
    Rotation,        // world rotation, spherical interpolation along the shorter arc
    LocalRotation,
    LocalScale,
};

// How the four stored floats are read: a quaternion (x, y, z, w) is slerped, the rest are lerped
// channel by channel.
enum class TweenValue : uint8_t { Float, Vec2, Vec3, Vec4, Color, Quat };

class Tween {
public:
    // Identity: the slot in the system's pool and a serial unique for the whole run, so a handle
    // to a recycled slot no longer matches.
    uint64_t id = 0;
    uint32_t slot = 0;

    bool alive = false;      // false once killed (the slot is recycled after the next step)
    bool playing = true;     // false while paused and after completion
    bool started = false;    // the start value has been captured (the delay is over)
    bool completed = false;  // reached its end; stays alive only when autoKill is off
    bool autoKill = true;
    bool ignoreTimeScale = false;  // runs on real time (keeps going while game time is paused)
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    TweenProperty property = TweenProperty::Custom;
    TweenValue value = TweenValue::Float;
    uint32_t runId = 0;      // bumped by Restart, so a step that restarted itself stops there

    float duration = 0;      // seconds per loop
    float delay = 0;         // seconds before the start value is captured
    int loops = 1;           // < 0: forever
    double startClock = 0;   // clock at creation or restart; the tween runs from startClock + delay
    double pausedAt = 0;

    glm::vec4 from{0.0f};    // captured when the tween starts
    glm::vec4 to{0.0f};

    // A lifetime the tween is tied to: it dies with the target and never touches anything once
    // the target is marked for destroy.
    struct Binding {
        const Object* target = nullptr;
        const GameObject* object = nullptr;        // the target, or the target component's object
        const Component* component = nullptr;     // set when the target is a component
        std::shared_ptr<Life> life;               // null: nothing bound

        // True when the target is deleted or marked for destroy (its object included).
        bool Gone() const;
        // Bound to exactly this object or component.
        bool Holds(const Object* o) const { return life && target == o; }
        // Bound to this object itself, or to one of its components.
        bool Covers(const GameObject* obj) const { return life && object == obj; }
    };
    // What the tween writes into: the transform's object, or the target given to To(). Set once,
    // when the tween is made; the tween can never outlive it.
    Binding owner;
    // The target added by SetTarget (a later SetTarget replaces this one, never the owner).
    Binding extra;
    Transform* transform = nullptr;               // for the Transform properties

    std::function<glm::vec4()> get;               // Custom only
    std::function<void(const glm::vec4&)> set;
    std::function<void()> onUpdate;               // after every step that wrote a value
    std::function<void()> onComplete;             // once, when the last loop ends
    std::function<void()> onKill;                 // once, when the tween dies for any reason

    // True when either bound target is deleted or marked for destroy.
    bool TargetGone() const { return owner.Gone() || extra.Gone(); }

    glm::vec4 Read() const;
    void Write(const glm::vec4& v) const;
    // The value at eased fraction e: exactly `from` at 0 and exactly `to` at 1.
    glm::vec4 Blend(float e) const;

    // The eased fraction after `elapsed` seconds past the delay; finished is set once the last
    // loop is over.
    float Fraction(double elapsed, bool& finished) const;
    // The value the tween ends on (its start value after an even number of yoyo loops).
    glm::vec4 FinalValue() const;
};

}  // namespace engine
