#pragma once
// Scene-wide look: the gradient sky, ambient light and distance fog. One per scene (the first
// enabled one counts); without one the defaults below apply.
#include "engine/core/Component.h"

namespace engine {

class RenderSettings : public Component {
public:
    RenderSettings() : RenderSettings(true) {}
    // An unlisted instance holds the defaults for scenes that have none.
    explicit RenderSettings(bool listed);
    ~RenderSettings() override;

    Color skyTop = Color(0.30f, 0.52f, 0.85f, 1);
    Color skyHorizon = Color(0.78f, 0.87f, 0.95f, 1);
    Color skyGround = Color(0.55f, 0.60f, 0.55f, 1);  // below the horizon
    Color ambient = Color(0.42f, 0.46f, 0.52f, 1);
    bool fog = true;
    Color fogColor = Color(0.78f, 0.87f, 0.95f, 1);
    float fogStart = 30.0f;  // metres from the camera where fog begins
    float fogEnd = 220.0f;   // where it is total

    void fields(Fields& f) override;

    // The active settings, or null (the renderer then uses the defaults).
    static const RenderSettings* Active();
};

}  // namespace engine
