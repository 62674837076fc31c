#pragma once
// The one rewarded-video object of the service, shared by the whole run: every subscriber hears
// every event. A video is loaded, then shown once; it rewards only when watched to its end and
// may be closed at any time. Events: loaded, failed to load (with a message), opening, started,
// rewarded, closed, leaving application.
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"

namespace platform::ads {

class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();

    AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdStarted, OnAdRewarded, OnAdClosed,
        OnAdLeavingApplication;

    // One load at a time: a load asked for while one is under way is that load.
    void LoadAd(const AdRequest& request, const std::string& unitId);
    bool IsLoaded() const { return loaded_; }
    bool isLoading() const { return loading_; }
    bool isShowing() const { return showing_; }
    void Show();
    std::string Describe() const { return "RewardBasedVideoAd (shared)"; }

    // A fresh object for a new run (MobileAds::Reset).
    static void ResetInstance();

private:
    bool loading_ = false;
    bool loaded_ = false;
    bool showing_ = false;
    int generation_ = 0;  // a reset drops the results of loads made before it
};

}  // namespace platform::ads
