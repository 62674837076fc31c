#pragma once
// One level node of the map: its number, its stars, its lock, the arrow and target counts of its
// level file, and the tap that selects it (a press and release less than 10 pixels apart). A node
// shows one of three looks: won (it has stars), open, or closed (the Lock).
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "progression/LevelMap.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class MapLevel : public engine::Component, public engine::PointerHandler {
public:
    bool _isScaled = false;
    float OverScale = 1.05f;
    float ClickScale = 0.95f;
    int Number = 0;
    bool IsLocked = false;
    engine::GameObject* UnLock = nullptr;     // a child with its own button
    engine::GameObject* Lock = nullptr;       // shown exactly while locked
    engine::GameObject* PathPivot = nullptr;  // where the player marker stands
    engine::GameObject* LevelScene = nullptr;
    std::string SceneName;
    engine::Text* levelNumber = nullptr;
    int StarsCount = 0;
    engine::GameObject* StarsHoster = nullptr;
    engine::GameObject* Star1 = nullptr;
    engine::GameObject* Star2 = nullptr;
    engine::GameObject* Star3 = nullptr;
    engine::GameObject* SolidStarsHoster = nullptr;
    engine::GameObject* SolidStars0 = nullptr;
    engine::GameObject* SolidStars1 = nullptr;
    engine::GameObject* SolidStars2 = nullptr;
    engine::GameObject* SolidStars3 = nullptr;
    engine::Text* target = nullptr;
    engine::Text* arrow = nullptr;
    glm::vec3 startPos{0};
    glm::vec3 endPos{0};
    engine::GameObject* DoneLook = nullptr;   // shown while open with at least one star
    engine::GameObject* OpenLook = nullptr;   // shown while open without a star

    void fields(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

    void UpdateState(int starsCount, bool isLocked);
    void UpdateStars(int starsCount);
    void UpdateStarsType(StarsType starsType);
    void Targte_Arrow(int lvlNum);

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

private:
    void reportSelection();
    bool pressedHere_ = false;
    bool labelsRead_ = false;  // Targte_Arrow has filled the labels
};
