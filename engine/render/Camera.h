#pragma once
// A perspective camera. It looks along its object's forward (+Z) with +Y up; the picture is
// engine.screenWidth x engine.screenHeight pixels, so the math below works headless too.
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ray.h"

namespace engine {

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    // 0: the vertical field of view is fieldOfView at every window shape (a narrower window sees
    // less at the sides). Above 0, a window narrower than this aspect (width / height) widens the
    // vertical field instead, so the view is as wide as at this aspect and gains height: what is
    // laid out for 16:9 stays in view at 4:3. Wider windows are unchanged (they see more at the sides).
    float keepWidthBelowAspect = 0.0f;
    // Magnification of the view: above 1 the picture of the scene narrows onto its middle by this
    // factor (a telescopic sight). What a renderer marks as the view model (a bow held in front of
    // the eye) keeps the unzoomed view, so it keeps its size and place on screen.
    float zoom = 1.0f;
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.0f;
    int depth = 0;              // among several enabled cameras the lowest depth is drawn

    void fields(Fields& f) override;

    // The camera that draws the scene: the first enabled one on an active object named
    // "Main Camera" or tagged "MainCamera", else the enabled camera of lowest depth; null if none.
    static Camera* main();
    static const std::vector<Camera*>& All();

    float aspect() const;
    // The vertical field of view in force for the window, degrees (see keepWidthBelowAspect),
    // narrowed by the zoom.
    float verticalFieldOfView() const;
    // The same without the zoom: the view model's.
    float unzoomedVerticalFieldOfView() const;
    // Right-handed GL view matrix (camera looks down -Z in view space) and the projection.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
    // What a view model's world points go through so that the zoomed view shows them as the
    // unzoomed one would: a squeeze toward the line of sight by 1 / zoom across it, nothing along
    // it (so their depth is kept). The identity without zoom.
    glm::mat4 ViewModelSqueeze() const;

    // A ray from the camera through a pixel (bottom-left origin): it starts on the near plane.
    Ray ScreenPointToRay(glm::vec2 pixel) const;
    // Pixel position (bottom-left origin) in x, y and the distance in front of the camera in z
    // (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The same as seen from another pose of this camera (where a tween is taking it, say).
    glm::vec3 WorldToScreenPoint(glm::vec3 world, glm::vec3 eye, glm::quat rotation) const;
};

}  // namespace engine
