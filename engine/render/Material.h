#pragma once
// How a surface looks: base colour (times an optional texture), emission added after lighting,
// and alpha blending for see-through surfaces.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Fields.h"

namespace engine {

struct Material {
    Color color = Color::white();
    std::string texture;                 // resource path of a PNG ("Textures/wood"), or empty
    Color emission = Color(0, 0, 0, 1);  // rgb added unlit; alpha unused
    bool transparent = false;            // blended with color.a, drawn after opaque surfaces
    bool unlit = false;                  // colour as it is, no light or shadow (flags, sky props)
    bool overlay = false;                // drawn over everything else in the scene, no depth test (aim markers)
    int textureId = 0;                   // a texture made in code (TextureRegistry); wins over `texture`

    void fields(Fields& f) {
        f("color", color);
        f("texture", texture);
        f("emission", emission);
        f("transparent", transparent);
        f("unlit", unlit);
        f("overlay", overlay);
    }
};

}  // namespace engine
