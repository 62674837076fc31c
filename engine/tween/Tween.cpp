/*
 * Works out a tween's value for a given moment and carries it between the tween and its target.
 * Read fetches the current value as four floats, Fraction turns elapsed seconds into an eased
 * fraction, Blend mixes from and to by it, and Write stores the result. None of these methods
 * changes the tween's own fields; the caller keeps the start value, clock marks and flags. For
 * Transform properties, transform must be set and its target still present.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// glm's constructor takes w first, while the stored vector keeps it last.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

bool Tween::Binding::Gone() const {
    if (!life) return false;
    // The shared life record outlasts the target, so it is tested before component or object is
    // dereferenced; those pointers may dangle once alive is false.
    if (!life->alive) return true;
    if (component && component->IsMarkedForDestroy()) return true;
    return object && object->IsMarkedForDestroy();
}

glm::vec4 Tween::Read() const {
    switch (property) {
        case TweenProperty::Custom: return get ? get() : glm::vec4(0.0f);
        case TweenProperty::Position: return glm::vec4(transform->position(), 0.0f);
        case TweenProperty::LocalPosition: return glm::vec4(transform->localPosition(), 0.0f);
        case TweenProperty::LocalPositionX: return glm::vec4(transform->localPosition().x, 0, 0, 0);
        case TweenProperty::LocalPositionY: return glm::vec4(transform->localPosition().y, 0, 0, 0);
        case TweenProperty::LocalPositionZ: return glm::vec4(transform->localPosition().z, 0, 0, 0);
        case TweenProperty::Rotation: return FromQuat(transform->rotation());
        case TweenProperty::LocalRotation: return FromQuat(transform->localRotation());
        case TweenProperty::LocalScale: return glm::vec4(transform->localScale(), 0.0f);
    }
    return glm::vec4(0.0f);
}

void Tween::Write(const glm::vec4& v) const {
    switch (property) {
        case TweenProperty::Custom:
            if (set) set(v);
            return;
        case TweenProperty::Position: transform->SetPosition(glm::vec3(v)); return;
        case TweenProperty::LocalPosition: transform->SetLocalPosition(glm::vec3(v)); return;
        case TweenProperty::LocalPositionX:
        case TweenProperty::LocalPositionY:
        case TweenProperty::LocalPositionZ: {
            glm::vec3 p = transform->localPosition();
            // The enum lists the three axes in a row, so the difference is the axis index:
            // LocalPositionZ gives 2.
            p[int(property) - int(TweenProperty::LocalPositionX)] = v.x;
            transform->SetLocalPosition(p);
            return;
        }
        case TweenProperty::Rotation: transform->SetRotation(ToQuat(v)); return;
        case TweenProperty::LocalRotation: transform->SetLocalRotation(ToQuat(v)); return;
        case TweenProperty::LocalScale: transform->SetLocalScale(glm::vec3(v)); return;
    }
}

glm::vec4 Tween::Blend(float e) const {
    if (e == 0.0f) return from;
    if (e == 1.0f) return to;
    if (value == TweenValue::Quat) {
        // glm::slerp takes the shorter arc and extrapolates for the overshooting curves.
        glm::quat q = glm::slerp(ToQuat(from), ToQuat(to), e);
        float len = glm::length(q);
        // Dividing by a near-zero length would give a meaningless rotation, so the end value
        // stands in.
        return len > 1e-6f ? FromQuat(q / len) : to;
    }
    return from + (to - from) * e;
}

float Tween::Fraction(double elapsed, bool& finished) const {
    finished = false;
    int loopIndex = 0;
    double frac = 1.0;
    const int lastLoop = (loops < 0 ? 1 : loops) - 1;
    if (duration <= 0.0f) {
        finished = true;  // a zero-length tween (even "forever") ends on its first step
        loopIndex = lastLoop;
    } else if (loops >= 0 && elapsed >= double(duration) * loops) {
        finished = true;
        loopIndex = lastLoop;
    } else if (elapsed < duration) {
        frac = elapsed / duration;  // the first (usually only) loop
    } else {
        // With 2-second loops, 2.5 seconds elapsed gives n = 1 and frac 0.25, which Yoyo mirrors
        // to 0.75.
        double n = std::floor(elapsed / duration);
        loopIndex = int(int64_t(n) & 1);  // only the parity matters past the first loop
        frac = (elapsed - n * duration) / duration;
    }
    // Two yoyo loops finish with loopIndex 1 and frac 1, mirrored to 0, so the tween ends on from.
    if (loopType == LoopType::Yoyo && (loopIndex & 1)) frac = 1.0 - frac;
    return EaseValue(ease, float(frac));
}

glm::vec4 Tween::FinalValue() const {
    if (loops < 0) return to;  // an endless tween is cut short: it ends on its target value
    bool finished = false;
    // 1e300 exceeds any finite duration times loops, forcing the finished branch; endless tweens
    // must return earlier, as Fraction's int64_t cast can't hold such a count.
    return Blend(Fraction(1e300, finished));
}

}  // namespace engine
