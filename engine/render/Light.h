#pragma once
// The directional light (the sun). Light travels along its object's forward axis. The first
// enabled light on an active object is used; without one the scene gets a default sun.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
public:
    Light();
    ~Light() override;

    Color color = Color(1.0f, 0.96f, 0.88f, 1);
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.75f;  // 0: no darkening, 1: shadowed areas get ambient only
    float shadowDistance = 40.0f;  // metres around the scene's casters covered by the shadow map

    void fields(Fields& f) override;

    glm::vec3 direction() const;  // unit vector the light travels along
    static Light* main();
};

}  // namespace engine
