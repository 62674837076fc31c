#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}

// Clamping to 1 keeps aspect() and the pixel conversions from dividing by zero; without an engine
// the size is 1280 x 720.
void ScreenSize(float& w, float& h) {
    Engine* e = Engine::Current();
    w = e ? float(std::max(1, e->screenWidth)) : 1280.0f;
    h = e ? float(std::max(1, e->screenHeight)) : 720.0f;
}
}  // namespace

Camera::Camera() { Registry().push_back(this); }
Camera::~Camera() { std::erase(Registry(), this); }
const std::vector<Camera*>& Camera::All() { return Registry(); }

void Camera::fields(Fields& f) {
    f("fieldOfView", fieldOfView);
    f("keepWidthBelowAspect", keepWidthBelowAspect);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("depth", depth);
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Registry()) {
        if (c->IsMarkedForDestroy() || !c->isActiveAndEnabled()) continue;
        GameObject& go = c->gameObject();
        if (go.name == "Main Camera" || go.CompareTag("MainCamera")) return c;
        // The strict comparison lets the camera registered first win a tie in depth.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

float Camera::aspect() const {
    float w, h;
    ScreenSize(w, h);
    return w / h;
}

float Camera::unzoomedVerticalFieldOfView() const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    float a = aspect();
    if (keepWidthBelowAspect <= 0 || a >= keepWidthBelowAspect) return fov;
    float half = std::atan(std::tan(glm::radians(fov) * 0.5f) * keepWidthBelowAspect / a);
    return std::clamp(glm::degrees(2.0f * half), 1.0f, 179.0f);
}

float Camera::verticalFieldOfView() const {
    float fov = unzoomedVerticalFieldOfView();
    if (zoom <= 1.0f) return fov;
    float half = std::atan(std::tan(glm::radians(fov) * 0.5f) / zoom);
    return std::clamp(glm::degrees(2.0f * half), 0.1f, 179.0f);
}

namespace {
// Right-handed GL view matrix of a camera at a pose. The engine's axes are left-handed (+X right,
// +Y up, +Z forward); flipping Z gives GL's view space where the camera looks down -Z.
glm::mat4 ViewAt(glm::vec3 eye, glm::quat rotation) {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(rotation);
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}
}  // namespace

glm::mat4 Camera::ViewMatrix() const { return ViewAt(transform().position(), transform().rotation()); }

glm::mat4 Camera::ProjectionMatrix() const {
    float n = std::max(1e-4f, nearClipPlane);
    float f = std::max(n * 1.001f, farClipPlane);
    return glm::perspective(glm::radians(verticalFieldOfView()), aspect(), n, f);
}

glm::mat4 Camera::ViewModelSqueeze() const {
    if (zoom <= 1.0f) return glm::mat4(1.0f);
    // The projection's x and y rows scale with 1 / tan(half the field): narrowing the field by the
    // zoom is the same as scaling the camera-space x and y by it, so scaling them back first
    // leaves the picture of these points as the unzoomed view had it. Exact for the window's
    // shape too, since both fields share it.
    const float tanZoomed = std::tan(glm::radians(verticalFieldOfView()) * 0.5f);
    const float tanWide = std::tan(glm::radians(unzoomedVerticalFieldOfView()) * 0.5f);
    const float k = tanZoomed / tanWide;
    glm::mat4 frame = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return frame * glm::scale(glm::mat4(1.0f), glm::vec3(k, k, 1.0f)) * glm::inverse(frame);
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel) const {
    float w, h;
    ScreenSize(w, h);
    // Maps pixels to -1..1: at width 1280, x = 320 gives -0.5.
    glm::vec2 ndc(pixel.x / w * 2.0f - 1.0f, pixel.y / h * 2.0f - 1.0f);
    glm::mat4 inv = glm::inverse(ViewProjection());
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearP) / nearP.w, b = glm::vec3(farP) / farP.w;
    Ray r;
    r.origin = a;
    r.direction = glm::normalize(b - a);
    return r;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    return WorldToScreenPoint(world, transform().position(), transform().rotation());
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, glm::vec3 eye, glm::quat rotation) const {
    float w, h;
    ScreenSize(w, h);
    glm::vec4 clip = ProjectionMatrix() * ViewAt(eye, rotation) * glm::vec4(world, 1.0f);
    float depthAlong = glm::dot(world - eye, rotation * glm::vec3(0, 0, 1));
    if (std::abs(clip.w) < 1e-8f) return {w * 0.5f, h * 0.5f, depthAlong};
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * w, (ndc.y * 0.5f + 0.5f) * h, depthAlong};
}

}  // namespace engine
