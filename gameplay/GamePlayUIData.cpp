/*
 * Names the HUD's widget pointers so that a scene can fill them, and publishes the started
 * component through a static pointer.
 */
#include "gameplay/GamePlayUIData.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

GamePlayUIData* GamePlayUIData::_instance = nullptr;

void GamePlayUIData::fields(engine::Fields& f) {
    f("txtTargetPoint", txtTargetPoint);
    f("txtLeftArrow", txtLeftArrow);
    f("timePanel", timePanel);
    f("autoShootProgressbar", autoShootProgressbar);
    f("settinButton", settinButton);
    f("windBoard", windBoard);
    f("txtwindInfo", txtwindInfo);
    f("wind_particles", wind_particles);
    f("txtRunningScore", txtRunningScore);
}

void GamePlayUIData::Start() { _instance = this; }

void GamePlayUIData::OnDestroy() {
    // If another HUD has started before this one is destroyed, the pointer already names that one
    // and must stay.
    if (_instance == this) _instance = nullptr;
}
