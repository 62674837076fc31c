#pragma once
// The sight while an arrow is drawn: as the arrow comes up and while it is aimed, the view
// narrows onto the target nearest the aim (like looking through a scope), so that even the far
// targets show their rings on a phone; at the release it widens again for the chase. Only the
// picture changes: the aim's angles, limits and speeds, the reticle's point and the shot are the
// same with the zoom on or off. The bow, its string and the arrow on it keep their size and place
// on screen (they are drawn as the view model).
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class DrawZoom : public engine::Component {
public:
    // The face of the target nearest the aim fills at least this share of the picture's height
    // at full draw (100 px of 720).
    float faceShare = 0.14f;
    // The zoom never goes past this, and keeps that target well inside the picture: its centre
    // within this share of the half-height from the middle.
    float maxZoom = 6.0f;
    float keepInside = 0.75f;
    // How quickly the view narrows and widens (time constants, seconds).
    float inSeconds = 0.09f;
    float outSeconds = 0.05f;

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;

    // Whether the zoom is on (the player's setting) and whether it eases or cuts.
    bool on = true;
    bool cut = false;

    // A scoring target as the zoom sees it: its centre and the radius of its face (m).
    struct Target {
        glm::vec3 centre;
        float radius;
    };
    // The live scoring targets of the level (ring faces and the other targets): the object whose
    // position is the target's centre, and the face's radius.
    struct Tracked {
        engine::Ref<engine::GameObject> at;
        float radius;
    };
    static std::vector<Tracked> Targets();
    // The zoom that brings `t` to `share` of the height of a view with this unzoomed vertical
    // field (degrees) from `eye` looking along `forward`, kept so that the target stays inside
    // and within [1, maxZoom].
    static float ZoomFor(const Target& t, const glm::vec3& eye, const glm::vec3& forward, float fovY, float share,
                         float maxZoom, float keepInside);

private:
    float Goal();
    void ReadSettings();
    void MarkViewModel(bool zoomed);

    engine::Camera* camera_ = nullptr;
    std::vector<engine::Ref<engine::GameObject>> marked_;
    // The targets, gathered as each draw begins (they move, hide and fly apart; not each frame).
    std::vector<Tracked> targets_;
    bool drawing_ = false;
};
