#pragma once
// The level map's controller, on the map scene's root object. It keeps the selected level for
// the whole run, the gem counter, the back key and the map's buttons, and on every start copies
// the stars won in the levels into the map's own star store, which opens the next levels.
#include "engine/core/Component.h"

namespace engine {
class Text;
}

class MapManager : public engine::Component {
public:
    static MapManager* _instance;
    // The level the player is about to play or is playing, for the whole run.
    static int currentlevel;

    engine::GameObject* Map = nullptr;
    engine::Text* GemCounter = nullptr;
    bool isShopFromPattern = false;  // the bow patterns dialog sent the player to the shop
    bool isPatternFromInfo = false;  // the bow patterns dialog was opened from the level info card

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    void OnLevelSelected(int level);
    void OnBack();
    void OnSetting();
    void OnShop();
    // Left the shop (or the not-enough-gems notice) the bow patterns dialog sent the player to:
    // reopens that dialog and clears the mark. False when the patterns dialog did not send them.
    bool backToPatterns();

private:
    // Copies "currentlevelNstar" into the map's star store, in the order that opens each level.
    void syncStars();
    engine::Routine backKey();
    int subscription_ = 0;
};
