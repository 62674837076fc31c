/*
 * Collects pointer and key events into per-frame state and answers the game's questions from the
 * current engine's instance. The static getters apply the gates: captured hides the buttons alone,
 * covered also hides keys and axes, and neither hides the position. Press and release edges last
 * until ClearFrameEdges, while the held state and position outlive it.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace engine {

bool Input::GetMouseButtonDown(int b) {
    const Input& in = Engine::Get().input();
    return !in.captured && !in.covered && in.down(b);
}
bool Input::GetMouseButton(int b) {
    const Input& in = Engine::Get().input();
    return !in.captured && !in.covered && in.held(b);
}
bool Input::GetMouseButtonUp(int b) {
    const Input& in = Engine::Get().input();
    return !in.captured && !in.covered && in.up(b);
}
glm::vec2 Input::mousePosition() { return Engine::Get().input().position(); }
bool Input::GetKeyDown(KeyCode k) {
    const Input& in = Engine::Get().input();
    return !in.covered && in.keyPressed(k);
}
bool Input::multiTouchEnabled() { return Engine::Get().input().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { Engine::Get().input().multiTouch = on; }

float Input::GetAxis(const std::string& axis) {
    const Input& in = Engine::Get().input();
    if (in.covered) return 0.0f;
    // At the default scale, 30 pixels of movement read as 3.
    if (axis == "Mouse X") return in.delta().x * in.axisScale;
    if (axis == "Mouse Y") return in.delta().y * in.axisScale;
    return 0.0f;
}

void Input::PointerDown(int b, glm::vec2 pos) {
    if (b < 0 || b >= 3) return;
    PointerMove(pos);
    down_[b] = true;
    held_[b] = true;
}

void Input::PointerMove(glm::vec2 pos) {
    // Must run before pos_ changes; several moves in one frame add up, so x going 10, 14, 11
    // leaves +1.
    delta_ += pos - pos_;
    pos_ = pos;
}

void Input::PointerUp(int b, glm::vec2 pos) {
    if (b < 0 || b >= 3) return;
    PointerMove(pos);
    // down_ stays set, so a press and release within one frame still reports both edges.
    up_[b] = true;
    held_[b] = false;
}

void Input::KeyDown(KeyCode k) {
    if (k == KeyCode::Escape || k == KeyCode::AndroidBack) back_ = true;
    if (k == KeyCode::F11) f11_ = true;
}

void Input::ClearFrameEdges() {
    for (int i = 0; i < 3; ++i) {
        down_[i] = false;
        up_[i] = false;
    }
    delta_ = glm::vec2(0);
    back_ = false;
    f11_ = false;
}

}  // namespace engine
