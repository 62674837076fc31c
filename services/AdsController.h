#pragma once
// The game's one point of contact with the advertising service. Lives on a scene object that
// survives scene changes, initialises the service once, keeps one interstitial and one rewarded
// video preloaded, and routes the service's events back into the game: the end of an
// interstitial lets the level won dialog move on, a completed rewarded video grants the game
// over continue or the shop's 50 coins.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"

namespace platform::ads {
class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;
}  // namespace platform::ads

class AdsController : public engine::Component {
public:
    static AdsController* _instance;

    // Settings of the scene set-up (placeholders in the scene files; --ads can override them).
    std::string android_APP_ID;
    std::string android_BANNER_ID;
    std::string android_INTERTITIAL_ID;
    std::string android_REWARD_ID;
    std::string testDevice1;  // 32 upper-case hexadecimal digits each
    std::string testDevice2;

    std::unique_ptr<platform::ads::BannerView> bannerView;
    std::unique_ptr<platform::ads::InterstitialAd> interstitial;
    platform::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the service's shared object

    bool isRewardForGameover = false;  // the game over dialog asked for the video; its reward is due
    bool isRewardForCoin = false;      // the shop asked for it

    AdsController();
    ~AdsController() override;
    int ExecutionOrder() const override { return -90; }
    void fields(engine::Fields& f) override;
    void Start() override;
    void OnDestroy() override;

    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void RequestBanner();  // nothing in the game calls it
    platform::ads::AdRequest CreateAdRequest() const;
    void ShowInterstitial();
    void ShowRewardBasedVideo();

    bool interstitialLoaded() const;
    bool rewardBasedVideoLoaded() const;
    std::string Describe() const;

    // Banner.
    void HandleAdLoaded(const platform::ads::AdEventArgs& args);
    void HandleAdFailedToLoad(const platform::ads::AdEventArgs& args);
    void HandleAdOpened(const platform::ads::AdEventArgs& args);
    void HandleAdClosed(const platform::ads::AdEventArgs& args);
    void HandleAdLeftApplication(const platform::ads::AdEventArgs& args);
    // Interstitial.
    void HandleInterstitialLoaded(const platform::ads::AdEventArgs& args);
    void HandleInterstitialFailedToLoad(const platform::ads::AdEventArgs& args);
    void HandleInterstitialOpened(const platform::ads::AdEventArgs& args);
    void HandleInterstitialClosed(const platform::ads::AdEventArgs& args);
    void HandleInterstitialLeftApplication(const platform::ads::AdEventArgs& args);
    // Rewarded video.
    void HandleRewardBasedVideoLoaded(const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoOpened(const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoStarted(const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoClosed(const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoLeftApplication(const platform::ads::AdEventArgs& args);

private:
    // Subscribes a handler of this controller that does nothing once the controller is gone.
    int subscribe(platform::ads::AdEvent& event, void (AdsController::*handler)(const platform::ads::AdEventArgs&));
    std::vector<std::pair<platform::ads::AdEvent*, int>> videoSubscriptions_;
};
