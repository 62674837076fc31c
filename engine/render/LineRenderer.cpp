/*
 * Lists each line for drawing and hands out its points, taking them to world space when they are
 * stored local to the object.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderList.h"

namespace engine {

LineRenderer::LineRenderer() { RenderList<LineRenderer>::Add(this); }
LineRenderer::~LineRenderer() { RenderList<LineRenderer>::Remove(this); }

void LineRenderer::fields(Fields& f) {
    f("positions", positions);
    f("useWorldSpace", useWorldSpace);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
}

void LineRenderer::SetPosition(int index, glm::vec3 p) {
    if (index >= 0 && index < int(positions.size())) positions[size_t(index)] = p;
}

// An out-of-range index gives the origin, which a caller cannot tell from a real point there.
glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index >= 0 && index < int(positions.size())) return positions[size_t(index)];
    return glm::vec3(0);
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return positions;
    std::vector<glm::vec3> out;
    out.reserve(positions.size());
    const glm::mat4& m = transform().localToWorldMatrix();
    // The 1 in w lets the matrix's translation act on the point.
    for (const glm::vec3& p : positions) out.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
    return out;
}

}  // namespace engine
