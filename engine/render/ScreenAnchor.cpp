#include "engine/render/ScreenAnchor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

void ScreenAnchor::fields(Fields& f) {
    f("anchor", anchor);
    f("offset", offset);
    f("distance", distance);
    f("referenceResolution", referenceResolution);
}

glm::vec2 ScreenAnchor::ScreenPoint() const {
    Engine* e = Engine::Current();
    float w = e ? float(std::max(1, e->screenWidth)) : 1280.0f;
    float h = e ? float(std::max(1, e->screenHeight)) : 720.0f;
    float lo[2], hi[2];
    (e ? e->safeArea : SafeAreaInsets{}).SafeCorners(w, h, lo, hi);
    float scale = (referenceResolution.x > 0 && referenceResolution.y > 0)
                      ? std::min(w / referenceResolution.x, h / referenceResolution.y)
                      : 1.0f;
    glm::vec2 from(lo[0], lo[1]), size(hi[0] - lo[0], hi[1] - lo[1]);
    return from + anchor * size + offset * scale;
}

Camera* ScreenAnchor::FindCamera() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (Camera* c = p->gameObject().GetComponent<Camera>()) return c;
    return Camera::main();
}

void ScreenAnchor::Place() {
    Camera* cam = FindCamera();
    Engine* e = Engine::Current();
    if (!cam || !e) return;
    float w = float(std::max(1, e->screenWidth)), h = float(std::max(1, e->screenHeight));
    glm::vec2 p = ScreenPoint();
    glm::vec2 ndc(p.x / w * 2.0f - 1.0f, p.y / h * 2.0f - 1.0f);
    // Drawn with the view model, so placed by its (unzoomed) view.
    float tanV = std::tan(glm::radians(cam->unzoomedVerticalFieldOfView()) * 0.5f);
    float tanH = tanV * cam->aspect();
    glm::vec3 local(ndc.x * tanH * distance, ndc.y * tanV * distance, distance);
    // In the camera's frame without its scale: the camera's own axes and position.
    const Transform& ct = cam->transform();
    glm::vec3 world = ct.position() + ct.rotation() * local;
    // Left where it stands when already there to within a hundredth of a millimetre: the scene's
    // own pose for the reference screen stays exactly as laid out.
    if (glm::distance(world, transform().position()) > 1e-5f) transform().SetPosition(world);
}

}  // namespace engine
