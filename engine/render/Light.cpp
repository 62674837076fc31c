/*
 * Keeps every constructed Light in a shared list, where main() looks for the scene's sun.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderList.h"

namespace engine {

Light::Light() { RenderList<Light>::Add(this); }
Light::~Light() { RenderList<Light>::Remove(this); }

void Light::fields(Fields& f) {
    f("color", color);
    f("intensity", intensity);
    f("shadows", shadows);
    f("shadowStrength", shadowStrength);
    f("shadowDistance", shadowDistance);
}

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::main() {
    // A light leaves the list only in its destructor, so one already marked for destroy must be
    // skipped here.
    for (Light* l : RenderList<Light>::All())
        if (!l->IsMarkedForDestroy() && l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace engine
