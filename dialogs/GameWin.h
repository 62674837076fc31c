#pragma once
// The level won dialog: rates the attempt with one to three stars, records the win, pays the
// level's gems, shows score and arrows used, animates the stars, and offers the next level, the
// same level again, or the map.
#include <vector>

#include "engine/core/Component.h"
#include "gameplay/LevelResult.h"
#include "progression/Records.h"

namespace engine {
class Text;
}

class GameWin : public engine::Component {
public:
    engine::Text* txtScore = nullptr;
    engine::Text* txtUsedArrow = nullptr;
    engine::Text* txtGems = nullptr;         // the gems this win paid
    std::vector<engine::GameObject*> stars;  // three star images in their start pose
    engine::Text* txtRecord = nullptr;       // the level's records in this mode
    engine::GameObject* newBest = nullptr;   // "New best!", shown when the win set a record
    bool gamewinInterstitial = false;        // an interstitial shown from here has not closed yet
    bool next = false;                       // where that interstitial leads: next level or map

    void fields(engine::Fields& f) override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void btn_Next();
    void btn_Restart();
    void btn_BackAndClose();
    // 0 = next level, 1 = restart, 2 = map.
    engine::Routine waitToClose(int val);

private:
    // Rates the win into the level manager's starcount (the level manager must exist).
    LevelResult giveStars();
    // Next (true) or Back: through an interstitial when one is loaded.
    void leaveThroughAd(bool toNext);
    engine::Routine waitToScaledDialog();
    bool recorded_ = false;  // the win is stored once, when the dialog first appears
    int reward_ = 0;         // the gems it paid
    RecordNews news_;        // the records the win set
    bool leaving_ = false;   // a button was taken; the others do nothing more
};
