#pragma once
// The HUD's widgets, set in the level scene.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Text;
class Image;
class Button;
}  // namespace engine

class GamePlayUIData : public engine::Component {
public:
    static GamePlayUIData* _instance;

    engine::Text* txtTargetPoint = nullptr;          // hits still required
    engine::Text* txtLeftArrow = nullptr;            // arrows left; its parent is the arrow panel
    engine::GameObject* timePanel = nullptr;         // child 0 holds the time label
    engine::Image* autoShootProgressbar = nullptr;   // fill 1..0 before the automatic shot
    engine::Button* settinButton = nullptr;
    engine::GameObject* windBoard = nullptr;
    engine::Text* txtwindInfo = nullptr;
    std::vector<engine::GameObject*> wind_particles;  // one per wind direction
    engine::Text* txtRunningScore = nullptr;         // the level's score so far

    void fields(engine::Fields& f) override;
    void Start() override;
    void OnDestroy() override;
};
