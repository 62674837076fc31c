#pragma once
// A polyline drawn as a flat ribbon turned towards the camera (the bow string, the aiming laser).
// Points are local to the object unless useWorldSpace is set.
#include <vector>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class LineRenderer : public Component {
public:
    LineRenderer();
    ~LineRenderer() override;

    std::vector<glm::vec3> positions;
    bool useWorldSpace = false;
    float startWidth = 0.01f;  // metres
    float endWidth = 0.01f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    // Part of the view model (a bow string): see MeshRenderer::viewModel. Set by the game.
    bool viewModel = false;

    void fields(Fields& f) override;

    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
    void SetPosition(int index, glm::vec3 p);  // out-of-range indices are ignored
    glm::vec3 GetPosition(int index) const;
    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(Color c) { startColor = endColor = c; }
    // The points in world space.
    std::vector<glm::vec3> WorldPoints() const;
};

}  // namespace engine
