#pragma once
// A full-screen ad for one unit id: load, then show once. Destroy() releases it; an interstitial
// that is on screen when released still reports its closing to its subscribers.
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"

namespace platform::ads {

class InterstitialAd {
public:
    explicit InterstitialAd(const std::string& unitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    AdEvent& OnAdLoaded();
    AdEvent& OnAdFailedToLoad();
    AdEvent& OnAdOpening();
    AdEvent& OnAdClosed();
    AdEvent& OnAdLeavingApplication();

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Destroy();
    bool isShowing() const;
    const std::string& unitId() const;
    std::string Describe() const;  // "InterstitialAd #3 (unit ...)"

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform::ads
