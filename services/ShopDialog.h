#pragma once
// The shop: 50 gems (coins on screen) for a rewarded video, at most once every nextAdsTimeInSec.
// The cool-down lives in the store ("enableSpin", "nextadsin"), so it outlasts the dialog, the
// scene and the run. Closing hands the player back to the screen that sent them here.
#include "engine/core/Component.h"

namespace engine {
class Text;
}

class ShopDialog : public engine::Component {
public:
    static constexpr int kRewardCoins = 50;

    engine::Text* timerString = nullptr;  // the offer, or the time left to wait
    int nextAdsTimeInSec = 300;           // cool-down after each reward, s

    void fields(engine::Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    void WatchVideo();
    void OnClose();
    // The ads controller's call when a video the shop asked for has earned its reward.
    void giveRewardCoin();
    // The label refresh, a repeating call every second while the cool-down runs.
    void showTimer();

private:
    engine::Routine closeWait();
    void startTimer();
    void showOffer();
    bool closing_ = false;
};
