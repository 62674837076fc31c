#include "gameplay/WindCues.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "gameplay/WindTable.h"

using namespace engine;

namespace {
constexpr float kPi = 3.14159265f;
const glm::vec3 kViewAxis(0, 0, 1);

// 0 at 50 km/h (the weakest wind that blows), 1 from 200 km/h on.
float Strength(float speed) { return std::clamp((speed - 50.0f) / 150.0f, 0.0f, 1.0f); }
}  // namespace

glm::vec2 WindCues::OnScreen(glm::vec2 push, const glm::quat& view) {
    glm::vec3 local = glm::inverse(view) * glm::vec3(push, 0.0f);
    glm::vec2 s(local.x, local.y);
    float n = glm::length(s);
    if (n < 1e-5f) n = glm::length(push), s = push;
    return n < 1e-5f ? glm::vec2(0) : s / n;
}

// ------------------------------------------------------------------ the compass

void WindCompass::fields(Fields& f) {
    f("needles", needles);
    f("view", view);
}

void WindCompass::OnEnable() { turnNeedles(); }

void WindCompass::Update() { turnNeedles(); }

void WindCompass::turnNeedles() {
    if (!view) view = GameObject::Find("Main Camera");
    const glm::quat camera = view ? view->transform().rotation() : glm::quat(1, 0, 0, 0);
    for (size_t i = 0; i < needles.size(); ++i) {
        GameObject* needle = needles[i];
        float sx = 0, sy = 0;
        if (!needle || !needle->activeSelf() || !WindTable::Push(int(i), sx, sy)) continue;
        glm::vec2 s = WindCues::OnScreen(glm::vec2(sx, sy), camera);
        if (s == glm::vec2(0)) continue;
        // The needle's +y onto s.
        float turn = std::atan2(s.y, s.x) - 0.5f * kPi;
        needle->transform().SetLocalRotation(glm::angleAxis(turn, kViewAxis));
    }
}

// ------------------------------------------------------------------ the streamers

WindFlag::Sway WindFlag::SwayFor(float speed, int direction) {
    Sway sway;
    float sx = 0, sy = 0;
    if (speed <= 50.0f || !WindTable::Push(direction, sx, sy)) return sway;  // calm: hangs still
    const float s = Strength(speed);
    // The cloth settles where its weight and the wind's pull balance: straight down plus the
    // push, which grows with the speed.
    const glm::vec2 push = glm::normalize(glm::vec2(sx, sy));
    const glm::vec2 along = glm::normalize(glm::vec2(0, -1) + push * (0.6f + 3.0f * s));
    sway.lean = std::atan2(along.y, along.x) + 0.5f * kPi;
    if (sway.lean > kPi) sway.lean -= 2 * kPi;
    sway.flutter = glm::radians(5.0f + 13.0f * s);
    sway.hz = 1.2f + 3.3f * s;
    // The pieces out along a sideways lean sag toward the ground, less in a strong wind.
    sway.droop = (sway.lean > 0 ? -1.0f : 1.0f) * std::min(std::abs(sway.lean), 1.0f) * glm::radians(9.0f) * (1.0f - s);
    return sway;
}

void WindFlag::BlowAll(float speed, int direction) {
    for (WindFlag* flag : GameObject::FindObjectsOfType<WindFlag>()) {
        flag->speed = speed;
        flag->direction = direction;
        flag->pose(float(Time::time()));
    }
}

void WindFlag::fields(Fields& f) {
    f("cloth", cloth);
    f("speed", speed);
    f("direction", direction);
}

void WindFlag::Start() { pose(float(Time::time())); }

void WindFlag::Update() { pose(float(Time::time())); }

void WindFlag::pose(float seconds) {
    const Sway sway = SwayFor(speed, direction);
    const size_t n = cloth.size();
    for (size_t i = 0; i < n; ++i) {
        if (!cloth[i]) continue;
        // A wave runs down the streamer; the free end flutters most.
        float reach = n > 1 ? float(i) / float(n - 1) : 1.0f;
        float wave = std::sin(2 * kPi * sway.hz * seconds - 0.9f * float(i));
        float angle = sway.flutter * (0.35f + 0.65f * reach) * wave;
        angle += i == 0 ? sway.lean : sway.droop;
        cloth[i]->transform().SetLocalRotation(glm::angleAxis(angle, kViewAxis));
    }
}
