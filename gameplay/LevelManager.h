#pragma once
// The controller of one attempt at one level: its counters, the level file, the wind set-up and
// the back key. It starts before every other gameplay component of the level scene (the bow
// reads `levestart` from it in its Start), after the bow has published itself in Awake.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "gameplay/GameTypes.h"
#include "gameplay/WindTable.h"

namespace engine {
class ParticleSystem;
}

class LevelManager : public engine::Component {
public:
    static LevelManager* _instance;

    std::string levestart = "levestart";  // the camera's level-start clip (a clip of its Animation)
    float finalAirSpeed = 0;               // km/h
    float speedVal_Min = 0;
    float speedVal_Max = 0;
    int Limit = 0;                         // arrows (arcade) or seconds (time) left
    int targetArrow = 0;                   // scoring hits still required
    int usedArrow = 0;                     // arrows shot, arcade only
    float Score = 0;
    int totalUsedArrowInLevel = 0;         // every arrow shot
    std::array<float, 5> scorePerThrough{};
    int init_AvailableArrow = 0;
    int init_targetArrow = 0;
    float mouseSpped = 0;                  // aim acceleration step
    float autoSpeed = 0;                   // aim rotation factor
    int alertTime = 15;                    // seconds left at which the time alert starts
    std::array<int, 3> gem{};              // gems for 1, 2, 3 stars
    std::array<int, 4> lookingEndPoint{};  // largest yaw, smallest yaw, largest pitch, smallest pitch
    int starcount = 0;
    engine::GameObject* airHandler = nullptr;
    std::vector<engine::ParticleSystem*> particles;
    int centerThroughCount = 0;
    int missThroughCount = 0;
    int rightThroughCount = 0;
    bool isGameOver = false;
    bool isAnyDialog = false;
    float playSeconds = 0;                 // seconds of play until the last required hit, dialogs not counted

    int ExecutionOrder() const override { return -50; }
    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LoadDataFromLocal(int currentLevel);
    void ProcessGameDataFromString(const std::string& mapText);
    engine::Routine setAirSideAndLevelData();
    void windDirection(int val);
    void arrowMovementSpeedAsPerWind(const WindTable::Curve& X_val, const WindTable::Curve& Y_val);
    void BackButton();

    // The resource path of the level file that was (or is being) read.
    const std::string& levelFilePath() const { return levelFile_; }

private:
    // The level file is missing or invalid: a short message, then back to the map (or home).
    void levelCannotStart(const std::string& why);
    engine::Routine returnAfterMessage();

    std::string levelFile_;
    WindTable::Curve X_val_{};
    WindTable::Curve Y_val_{};
};
