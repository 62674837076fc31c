#pragma once
// A picture standing in the 3D scene: a textured quad in the object's XY plane, unlit and
// alpha-blended, `size` metres across (facing -Z, seen from both sides).
#include <string>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    std::string sprite;          // resource path of a PNG, without extension
    int textureId = 0;           // a texture made in code; wins over `sprite`
    Color color = Color::white();
    glm::vec2 size{1.0f, 1.0f};
    bool billboard = false;      // always face the camera

    void fields(Fields& f) override;
};

}  // namespace engine
