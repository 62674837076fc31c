#pragma once
// Draws one procedural mesh with a material at its object's pose. Disabling the component, or
// deactivating the object or an ancestor, hides it.
//
//   { "type": "MeshRenderer", "mesh": "ring", "innerRadius": 0.4, "radius": 0.6,
//     "thickness": 0.05, "color": "#D03020" }
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    MeshShape shape;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    // Part of the view model (a bow held in front of the eye): while the camera zooms it is drawn
    // as the unzoomed view shows it (see Camera::ViewModelSqueeze). Set by the game, not stored.
    bool viewModel = false;

    void fields(Fields& f) override;

    // Convenience for code-built scenes.
    MeshRenderer& SetMesh(const std::string& kind) {
        shape.kind = kind;
        return *this;
    }
    MeshRenderer& SetColor(Color c) {
        material.color = c;
        return *this;
    }
    // Kept by the GL backend: the uploaded mesh for cachedShape (rebuilt when shape changes).
    int meshHandle = 0;
    MeshShape cachedShape;
};

}  // namespace engine
