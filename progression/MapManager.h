#pragma once
// The level map's controller, on the map scene's root object. The level selected for play lives
// here for the whole run; the map's flags tell the shop and the gem-shortage dialog where the
// player came from.
#include "engine/core/Component.h"

class MapManager : public engine::Component {
public:
    static MapManager* _instance;
    // The level the player is about to play or is playing, for the whole run.
    static int currentlevel;

    bool isShopFromPattern = false;  // the bow patterns dialog sent the player to the shop
    bool isPatternFromInfo = false;  // the bow patterns dialog was opened from the level info card

    void Awake() override;
    void OnDestroy() override;
};
