#pragma once
// What a Graphic needs to turn its rect into window-pixel quads during a layout pass.
#include <glm/glm.hpp>

#include "engine/render/DrawList2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRect.h"

namespace engine {

struct UiDrawContext {
    const RectTransform* rect = nullptr;
    float scale = 1;             // window pixels per canvas unit
    float alpha = 1;             // product of the CanvasGroup alphas above
    bool clipped = false;        // inside a scroll view's viewport
    glm::vec4 clipRect{0};       // x, y, w, h in window pixels

    glm::vec2 ToScreen(glm::vec2 local) const {
        glm::vec4 r = rect->screenMatrix() * glm::vec4(local.x, local.y, 0.0f, 1.0f);
        return {r.x, r.y};
    }
    // A quad covering `local` (in the rect's own space) with the clip applied.
    UiQuad QuadFor(const UiRect& local) const {
        UiQuad q;
        glm::vec2 lo = local.min(), hi = local.max();
        q.p[0] = ToScreen({lo.x, lo.y});
        q.p[1] = ToScreen({hi.x, lo.y});
        q.p[2] = ToScreen({hi.x, hi.y});
        q.p[3] = ToScreen({lo.x, hi.y});
        q.size = {glm::length(q.p[1] - q.p[0]), glm::length(q.p[3] - q.p[0])};
        q.clipped = clipped;
        q.clipRect = clipRect;
        return q;
    }
};

}  // namespace engine
