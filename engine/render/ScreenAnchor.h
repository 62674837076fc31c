#pragma once
// Holds a scene object at a fixed place on the screen, a set distance in front of a camera: a
// touchable sign in the 3D scene that must sit at a screen corner whatever the window's shape.
//
// The place is a point of the screen's safe area (Engine::safeArea): `anchor` picks it in 0..1
// of the safe area ((0, 1) its top-left corner), and `offset` moves from there in units of the
// canvas reference (1280x720 scaled to the window like an expanding Canvas, min(w/1280, h/720)),
// so the sign keeps its distance from the corner in step with the UI. The object is put on the
// ray through that point, `distance` metres ahead along the camera's forward, every frame before
// the game's own updates. The camera is the nearest one up the object's parents, else the main one.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Camera;

class ScreenAnchor : public Component {
public:
    glm::vec2 anchor{0.0f, 1.0f};
    glm::vec2 offset{0.0f, 0.0f};
    float distance = 1.0f;
    glm::vec2 referenceResolution{1280.0f, 720.0f};

    // Serialised: "anchor", "offset", "distance", "referenceResolution".
    void fields(Fields& f) override;
    void Start() override { Place(); }
    void Update() override { Place(); }
    int ExecutionOrder() const override { return -150; }

    // The window pixel (bottom-left origin) the object is held at.
    glm::vec2 ScreenPoint() const;
    // Moves the object there now.
    void Place();

private:
    Camera* FindCamera() const;
};

}  // namespace engine
