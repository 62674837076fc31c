#pragma once
// The game over dialog: says why the level ended and offers to give up, to continue for 5 gems,
// or to continue after a rewarded video. A continue adds 3 arrows (arcade) or 30 s (time) and
// resumes the level where it stood.
#include "engine/core/Component.h"

namespace engine {
class Text;
}

class GameOver : public engine::Component {
public:
    static constexpr int kContinuePrice = 5;  // gems

    engine::GameObject* loading = nullptr;  // waiting indicator while a video is fetched
    engine::Text* infoTxt = nullptr;
    engine::GameObject* buyTime = nullptr;
    engine::GameObject* buyArrow = nullptr;
    engine::Text* rewardTxt = nullptr;

    void fields(engine::Fields& f) override;
    void Start() override;
    void OnDestroy() override;

    void GiveUp();
    void BuyArrow();
    void Reward();
    engine::Routine addOrPurchaseLimit();

private:
    // 0 = give up, 1 = gem continue.
    engine::Routine waitToClose(int val);
    engine::Routine scaledObj();
    // The level exit or settings dialog is open over the level: it holds the bow and the
    // countdown, and gives them back itself when it closes.
    static bool heldByAnotherDialog();
    bool leaving_ = false;
};
