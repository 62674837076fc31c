/*
 * Lists each renderer for drawing and exposes its shape, material and shadow settings as one set
 * of fields.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderList.h"

namespace engine {

MeshRenderer::MeshRenderer() { RenderList<MeshRenderer>::Add(this); }
MeshRenderer::~MeshRenderer() { RenderList<MeshRenderer>::Remove(this); }

void MeshRenderer::fields(Fields& f) {
    f("mesh", shape.kind);
    f("size", shape.size);
    f("radius", shape.radius);
    f("innerRadius", shape.innerRadius);
    f("height", shape.height);
    f("thickness", shape.thickness);
    f("tubeRadius", shape.tubeRadius);
    f("arc", shape.arc);
    f("segments", shape.segments);
    // The material's names go into the same set as the shape's, so a new field must not repeat one
    // from either.
    material.fields(f);
    f("castShadows", castShadows);
    f("receiveShadows", receiveShadows);
}

}  // namespace engine
