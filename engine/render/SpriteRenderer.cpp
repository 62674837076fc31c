/*
 * Keeps a sprite in the render list for its lifetime; fields() covers its settings except
 * textureId, made in code.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderList.h"

namespace engine {

SpriteRenderer::SpriteRenderer() { RenderList<SpriteRenderer>::Add(this); }
SpriteRenderer::~SpriteRenderer() { RenderList<SpriteRenderer>::Remove(this); }

void SpriteRenderer::fields(Fields& f) {
    f("sprite", sprite);
    f("color", color);
    f("size", size);
    f("billboard", billboard);
}

}  // namespace engine
