#pragma once
// An ad on screen: a canvas sorted above everything the game draws, a dark full-screen backdrop
// that takes every press, a caption, a countdown and a close button. Like a phone's full-screen
// ad, the interstitial and the rewarded video take every input until they close, the back key
// included (Input::covered); the banner takes none.
//   Interstitial ("AdInterstitial"): the close button "AdClose" appears after closeDelay s; the
//     "AdLearnMore" button counts as leaving the application.
//   Rewarded video ("AdRewardedVideo"): the countdown "AdCountdown" runs for the video's length;
//     at its end the reward is earned. "AdVideoClose" closes it at any time, early included.
//   Banner ("AdBanner"): a strip at the top of the screen, no buttons.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace platform::ads {

class AdOverlay : public engine::Component {
public:
    enum class Kind { Interstitial, RewardedVideo, Banner };

    static AdOverlay* Create(Kind kind, const std::string& caption, float seconds);

    std::function<void()> onClosed;    // the close button was taken (the overlay is gone)
    std::function<void()> onFinished;  // the countdown reached its end (rewarded video)
    std::function<void()> onLeftApplication;

    void Update() override;
    void OnDestroy() override;
    void Close();
    Kind kind() const { return kind_; }
    bool finished() const { return finished_; }

private:
    // A full-screen overlay is going: the game's input is given back unless another is still up.
    static void UncoverInput(const AdOverlay* leaving);

    Kind kind_ = Kind::Interstitial;
    float seconds_ = 0;
    double started_ = 0;
    bool finished_ = false;
    bool closed_ = false;
    engine::Text* countdown_ = nullptr;
    engine::GameObject* close_ = nullptr;
};

}  // namespace platform::ads
