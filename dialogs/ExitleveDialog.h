#pragma once
// The small dialogs' component. One class serves several templates and tells them apart by the
// name the dialog manager gave the root: "LevelExit" (leave the level or stay),
// "GemNotEnughDialog" (to the shop or back), "UnderConstruction" (after the last level),
// "AdsNotLoad", and the unnamed game mode dialog of the home screen.
#include "engine/core/Component.h"

class ExitleveDialog : public engine::Component {
public:
    void yes();
    void No();
    void time();
    void arcade();
    void close();

    // The level exit dialog holds the bow for its whole life; going away is what releases it.
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine closeWait();
    void releaseLevel();
    void chooseMode(int mode);
};
