#pragma once
// The HUD controller: what the gameplay calls to show limits, targets and points.
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "gameplay/HitFeedback.h"

// Where a scoring hit went in, for its pop-up: the point, the camera pose the hit is looked at
// from (where the camera flies in), the name of what was hit and whether a bonus badge follows.
struct HitSpot {
    glm::vec3 point{0};
    glm::vec3 eye{0};
    glm::quat look{1, 0, 0, 0};
    std::string ring;
    bool bonus = false;
};

class UIManager : public engine::Component {
public:
    static UIManager* _instance;

    void OnEnable() override;
    void OnDestroy() override;
    void Start() override;

    void setAvailableArrow(int val);
    void setTargetArrow(int val);
    engine::Routine scoreEffect(float scoretxt);
    // The pop-up at the hit, in the chip of the ring hit.
    engine::Routine scoreEffect(float scoretxt, HitSpot at);
    // The level's running score.
    void setScore(float score);
    // Where the bonus badge of the last pop-up starts, in the space of the badge's parent (the
    // middle of it when no pop-up was placed at a hit).
    glm::vec3 bonusSpot(engine::Transform& parent) const;
    void OnSetting();
    // The HUD for the left hand: every panel and button of the canvas, and the back sign, moves
    // to the other side of the screen (what each one holds keeps its own order).
    static void MirrorHud(engine::GameObject& canvas);

private:
    engine::Routine waitForHud();
    engine::Routine popUp(float scoretxt, std::optional<HitSpot> at);
    glm::vec2 bonusAt_{0};  // canvas units from the canvas centre
};
