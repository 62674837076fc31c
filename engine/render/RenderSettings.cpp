/*
 * Keeps scene look settings in the shared render list and picks the first usable one, in creation
 * order, as the active look.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderList.h"

namespace engine {

RenderSettings::RenderSettings(bool listed) {
    if (listed) RenderList<RenderSettings>::Add(this);
}
// Erasing a pointer that was never added does nothing, so unlisted instances need no check.
RenderSettings::~RenderSettings() { RenderList<RenderSettings>::Remove(this); }

void RenderSettings::fields(Fields& f) {
    f("skyTop", skyTop);
    f("skyHorizon", skyHorizon);
    f("skyGround", skyGround);
    f("ambient", ambient);
    f("fog", fog);
    f("fogColor", fogColor);
    f("fogStart", fogStart);
    f("fogEnd", fogEnd);
}

const RenderSettings* RenderSettings::Active() {
    for (RenderSettings* s : RenderList<RenderSettings>::All())
        if (!s->IsMarkedForDestroy() && s->isActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace engine
