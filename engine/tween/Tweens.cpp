/*
 * Builds tweens in two ways that end alike: a new tween is taken from TweenSystem, its property,
 * value kind, end value and duration are filled in, and a slot/id handle is returned. Transform
 * calls go through MakeTransformTween, which stores the transform and binds to its object; To()
 * calls go through MakeCustom, which wraps a typed getter and setter in four-float versions and
 * binds only when given a target. Without a system both return an empty handle. The start value is
 * not read here, so the tween is left for the system's next step to begin.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// Zero, negative, NaN and infinite durations all become 0. Infinity is the case the > 0 test alone
// would let through.
float CleanDuration(float d) { return std::isfinite(d) && d > 0 ? d : 0.0f; }

// Fills in a tween that writes straight to a transform property, with no getter or setter. The
// caller must pass a kind that matches the property and pack the end value to suit, since nothing
// here compares them.
TweenHandle MakeTransformTween(Transform& tr, TweenProperty prop, TweenValue kind, const glm::vec4& to, float duration) {
    TweenSystem* s = TweenSystem::Get();
    if (!s) return {};
    Tween* t = s->Create();
    t->property = prop;
    t->value = kind;
    t->to = to;
    t->duration = CleanDuration(duration);
    t->transform = &tr;
    // The tween holds a plain pointer to the transform, so this binding is what ends it before
    // that pointer goes stale. It names the GameObject, not the Transform, and
    // KillTweens(Transform&) depends on that to find it.
    s->Bind(*t, tr.gameObject());
    return {t->slot, t->id};
}

// Normalises an end rotation and stores it as x, y, z, w. For example w = 2 with x, y and z at 0
// has length 2 and becomes (0, 0, 0, 1).
glm::vec4 QuatTarget(const glm::quat& q) {
    float len = glm::length(q);
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // also takes this branch instead of being divided by.
    if (!(len > 1e-6f)) return {0, 0, 0, 1};  // a zero (or broken) quaternion: no turn
    glm::quat n = q / len;
    return {n.x, n.y, n.z, n.w};
}

// Wraps typed accessors into the four-float form every tween stores.
template <class T>
struct Channels;
// Each specialisation pairs a value kind with a Pack and an Unpack that must mirror each other.
// Lanes the type doesn't use are packed as 0 and ignored on the way back, so 0.5f travels as (0.5,
// 0, 0, 0).
template <>
struct Channels<float> {
    static constexpr TweenValue kKind = TweenValue::Float;
    static glm::vec4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const glm::vec4& v) { return v.x; }
};
template <>
struct Channels<glm::vec2> {
    static constexpr TweenValue kKind = TweenValue::Vec2;
    static glm::vec4 Pack(const glm::vec2& v) { return {v, 0, 0}; }
    static glm::vec2 Unpack(const glm::vec4& v) { return glm::vec2(v); }
};
template <>
struct Channels<glm::vec3> {
    static constexpr TweenValue kKind = TweenValue::Vec3;
    static glm::vec4 Pack(const glm::vec3& v) { return {v, 0}; }
    static glm::vec3 Unpack(const glm::vec4& v) { return glm::vec3(v); }
};
template <>
struct Channels<glm::vec4> {
    static constexpr TweenValue kKind = TweenValue::Vec4;
    static glm::vec4 Pack(const glm::vec4& v) { return v; }
    static glm::vec4 Unpack(const glm::vec4& v) { return v; }
};
// Order matters here: the lanes run x, y, z, w, but the glm::quat constructor takes w first.
// Swapping either side would yield a different rotation without any compile error.
template <>
struct Channels<glm::quat> {
    static constexpr TweenValue kKind = TweenValue::Quat;
    static glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
    static glm::quat Unpack(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
};
template <>
struct Channels<Color> {
    static constexpr TweenValue kKind = TweenValue::Color;
    static glm::vec4 Pack(const Color& c) { return c.vec(); }
    static Color Unpack(const glm::vec4& v) { return Color::FromVec(v); }
};

// Starts a tween on any type that has a Channels specialisation. The typed accessors are hidden
// behind vec4 lambdas, so a new value type needs a specialisation and a pair of To() overloads but
// no change here.
template <class T>
TweenHandle MakeCustom(Object* target, std::function<T()> get, std::function<void(T)> set, const T& to,
                       float duration) {
    // Tested before Create(), so a rejected call leaves no half-filled tween in the system's
    // order.
    if (!get || !set) {
        Log::Error("Tween needs both a getter and a setter; none was started");
        return {};
    }
    TweenSystem* s = TweenSystem::Get();
    if (!s) return {};
    Tween* t = s->Create();
    t->property = TweenProperty::Custom;
    t->value = Channels<T>::kKind;
    // Only the end rotation is normalised; what the getter returns is packed as it is.
    if constexpr (std::is_same_v<T, glm::quat>)
        t->to = QuatTarget(to);
    else
        t->to = Channels<T>::Pack(to);
    t->duration = CleanDuration(duration);
    // The accessors are moved into the tween and live as long as these lambdas do, so whatever
    // they capture by reference must last at least that long.
    t->get = [g = std::move(get)] { return Channels<T>::Pack(g()); };
    t->set = [f = std::move(set)](const glm::vec4& v) { f(Channels<T>::Unpack(v)); };
    // With no target the tween stays unbound, and no object's destruction will end it.
    if (target) s->Bind(*t, *target);
    return {t->slot, t->id};
}

}  // namespace

TweenHandle DOMove(Transform& t, const glm::vec3& to, float duration) {
    return MakeTransformTween(t, TweenProperty::Position, TweenValue::Vec3, glm::vec4(to, 0), duration);
}
TweenHandle DOLocalMove(Transform& t, const glm::vec3& to, float duration) {
    return MakeTransformTween(t, TweenProperty::LocalPosition, TweenValue::Vec3, glm::vec4(to, 0), duration);
}
// For a single axis the end value sits in the first lane whichever axis it is; the property alone
// says where it goes. Putting a Y target in the second lane would break the Float packing used by
// Channels<float>.
TweenHandle DOLocalMoveX(Transform& t, float to, float duration) {
    return MakeTransformTween(t, TweenProperty::LocalPositionX, TweenValue::Float, glm::vec4(to, 0, 0, 0), duration);
}
TweenHandle DOLocalMoveY(Transform& t, float to, float duration) {
    return MakeTransformTween(t, TweenProperty::LocalPositionY, TweenValue::Float, glm::vec4(to, 0, 0, 0), duration);
}
TweenHandle DOLocalMoveZ(Transform& t, float to, float duration) {
    return MakeTransformTween(t, TweenProperty::LocalPositionZ, TweenValue::Float, glm::vec4(to, 0, 0, 0), duration);
}
TweenHandle DORotateQuaternion(Transform& t, const glm::quat& to, float duration) {
    return MakeTransformTween(t, TweenProperty::Rotation, TweenValue::Quat, QuatTarget(to), duration);
}
TweenHandle DOLocalRotateQuaternion(Transform& t, const glm::quat& to, float duration) {
    return MakeTransformTween(t, TweenProperty::LocalRotation, TweenValue::Quat, QuatTarget(to), duration);
}
// Euler angles are turned into a quaternion before the tween exists, so whole turns are lost: from
// 0, a target of 350 degrees about one axis turns 10 degrees backwards, and 360 doesn't turn at
// all.
TweenHandle DORotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
    return DORotateQuaternion(t, Transform::EulerToQuat(eulerDegrees), duration);
}
TweenHandle DOLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
    return DOLocalRotateQuaternion(t, Transform::EulerToQuat(eulerDegrees), duration);
}
TweenHandle DOScale(Transform& t, const glm::vec3& to, float duration) {
    return MakeTransformTween(t, TweenProperty::LocalScale, TweenValue::Vec3, glm::vec4(to, 0), duration);
}
TweenHandle DOScale(Transform& t, float to, float duration) { return DOScale(t, glm::vec3(to), duration); }

// The overloads without a target pass nullptr, which MakeCustom takes as unbound.
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    return MakeCustom<float>(nullptr, std::move(get), std::move(set), to, duration);
}
TweenHandle To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float duration) {
    return MakeCustom<glm::vec2>(nullptr, std::move(get), std::move(set), to, duration);
}
TweenHandle To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float duration) {
    return MakeCustom<glm::vec3>(nullptr, std::move(get), std::move(set), to, duration);
}
TweenHandle To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float duration) {
    return MakeCustom<glm::vec4>(nullptr, std::move(get), std::move(set), to, duration);
}
TweenHandle To(std::function<glm::quat()> get, std::function<void(glm::quat)> set, glm::quat to, float duration) {
    return MakeCustom<glm::quat>(nullptr, std::move(get), std::move(set), to, duration);
}
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
    return MakeCustom<Color>(nullptr, std::move(get), std::move(set), to, duration);
}
// The overloads with a target differ only in passing its address, so the tween is bound to exactly
// that object or component.
TweenHandle To(Object& target, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    return MakeCustom<float>(&target, std::move(get), std::move(set), to, duration);
}
TweenHandle To(Object& target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to,
               float duration) {
    return MakeCustom<glm::vec2>(&target, std::move(get), std::move(set), to, duration);
}
TweenHandle To(Object& target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to,
               float duration) {
    return MakeCustom<glm::vec3>(&target, std::move(get), std::move(set), to, duration);
}
TweenHandle To(Object& target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to,
               float duration) {
    return MakeCustom<glm::vec4>(&target, std::move(get), std::move(set), to, duration);
}
TweenHandle To(Object& target, std::function<glm::quat()> get, std::function<void(glm::quat)> set, glm::quat to,
               float duration) {
    return MakeCustom<glm::quat>(&target, std::move(get), std::move(set), to, duration);
}
TweenHandle To(Object& target, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
    return MakeCustom<Color>(&target, std::move(get), std::move(set), to, duration);
}

// Uses Current() instead of Get(), so asking to kill tweens never installs a system or logs an
// error; with none there is nothing to kill and the result is 0.
int KillTweens(Object& target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillTarget(&target, complete) : 0;
}

// Also ends To() tweens bound to the GameObject itself, but not those bound to the Transform or
// another component, because the match is exact.
int KillTweens(Transform& t, bool complete) { return KillTweens(t.gameObject(), complete); }

}  // namespace engine
