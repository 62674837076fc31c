#pragma once
// The tween calls game code uses. Each starts a tween with the default easing (OutQuad) and
// returns its handle (TweenHandle.h) for chaining options and callbacks. The start value is read
// when the tween starts (after its delay, at the first step), not when it is made.
//
//   engine::DOLocalMove(arrow, raisedPos, 0.3f).OnUpdate([this] { my(); }).OnComplete(...);
//   engine::DOScale(panel, 1.2f, 0.4f);
//   engine::To(img, [img] { return img->color; }, [img](Color c) { img->color = c; },
//              Color(0, 0, 0, 0.9f), 0.3f);
//
// Transform tweens are bound to the transform's object; To() with a target is bound to that
// target. A bound tween dies (its OnKill runs) as soon as its target is marked for destroy and
// never touches it afterwards. Unbound To() tweens must only reach values that outlive them.
// A duration of 0 or less ends on the first step. Without an engine the calls log an error and
// return a handle that does nothing.
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Transform;

// World position.
TweenHandle DOMove(Transform& t, const glm::vec3& to, float duration);
// Local position, or one of its axes (the other two are left to whoever else moves them).
TweenHandle DOLocalMove(Transform& t, const glm::vec3& to, float duration);
TweenHandle DOLocalMoveX(Transform& t, float to, float duration);
TweenHandle DOLocalMoveY(Transform& t, float to, float duration);
TweenHandle DOLocalMoveZ(Transform& t, float to, float duration);
// World / local rotation, along the shorter arc. The quaternion is normalised first; one of
// length 0 counts as the identity.
TweenHandle DORotateQuaternion(Transform& t, const glm::quat& to, float duration);
TweenHandle DOLocalRotateQuaternion(Transform& t, const glm::quat& to, float duration);
// The same from Euler degrees (Transform's convention: Z, then X, then Y), along the shorter arc.
TweenHandle DORotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
TweenHandle DOLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
// Local scale; a float scales all three axes alike.
TweenHandle DOScale(Transform& t, const glm::vec3& to, float duration);
TweenHandle DOScale(Transform& t, float to, float duration);

// Any value through a getter and a setter. Quaternions are slerped, the rest lerped per channel
// (a colour's alpha included). An empty getter or setter logs an error and makes no tween.
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
TweenHandle To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float duration);
TweenHandle To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float duration);
TweenHandle To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float duration);
TweenHandle To(std::function<glm::quat()> get, std::function<void(glm::quat)> set, glm::quat to, float duration);
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
// The same, bound to a GameObject or Component (the owner of the value).
TweenHandle To(Object& target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
TweenHandle To(Object& target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to,
               float duration);
TweenHandle To(Object& target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to,
               float duration);
TweenHandle To(Object& target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to,
               float duration);
TweenHandle To(Object& target, std::function<glm::quat()> get, std::function<void(glm::quat)> set, glm::quat to,
               float duration);
TweenHandle To(Object& target, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);

// Kills every tween bound to exactly this target (complete: each jumps to its end and runs
// OnComplete first); returns how many. The Transform form is the same as its object's.
int KillTweens(Object& target, bool complete = false);
int KillTweens(Transform& t, bool complete = false);

}  // namespace engine
