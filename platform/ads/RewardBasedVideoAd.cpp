/*
 * Holds the one shared rewarded video and takes it through load, show, reward and close. Queued
 * calls and overlay callbacks capture a generation number in place of a pointer, and look the
 * object up again through Instance(). ResetInstance raises that number, so results that belong to
 * an earlier object are dropped.
 */
#include "platform/ads/RewardBasedVideoAd.h"

#include <memory>

#include "engine/core/Log.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/MobileAds.h"

namespace platform::ads {
namespace {
std::unique_ptr<RewardBasedVideoAd>& Holder() {
    static std::unique_ptr<RewardBasedVideoAd> instance = std::make_unique<RewardBasedVideoAd>();
    return instance;
}
int& Generation() {
    static int g = 0;
    return g;
}
}  // namespace

RewardBasedVideoAd& RewardBasedVideoAd::Instance() { return *Holder(); }

void RewardBasedVideoAd::ResetInstance() {
    // Raised before the new object takes the number, which makes every older callback stale. The
    // old object is destroyed here, so a reference from Instance() must not be kept across a
    // reset.
    ++Generation();
    Holder() = std::make_unique<RewardBasedVideoAd>();
    Holder()->generation_ = Generation();
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& unitId) {
    if (loaded_ || loading_) return;
    loading_ = true;
    std::string outcome = MobileAds::DrawLoadOutcome(request);
    int generation = generation_;
    (void)unitId;
    MobileAds::After(MobileAds::Settings().delay, [generation, outcome] {
        // Tested before Instance() is touched; otherwise an old load would mark the new object as
        // loaded.
        if (generation != Generation()) return;
        RewardBasedVideoAd& v = Instance();
        v.loading_ = false;
        AdEventArgs args{v.Describe(), outcome, "", 0};
        if (outcome.empty()) {
            v.loaded_ = true;
            v.OnAdLoaded.Raise(args);
        } else {
            v.OnAdFailedToLoad.Raise(args);
        }
    });
}

void RewardBasedVideoAd::Show() {
    if (!loaded_ || showing_) return engine::Log::Warning("Ads: rewarded video shown before it loaded");
    loaded_ = false;
    showing_ = true;
    int generation = generation_;
    auto alive = [generation] { return generation == Generation(); };
    AdOverlay* overlay = AdOverlay::Create(AdOverlay::Kind::RewardedVideo, "Rewarded video",
                                           MobileAds::Settings().videoLength);
    // The reward is raised directly when the overlay reports the end, while the closing goes
    // through the queue.
    overlay->onFinished = [alive] {
        if (!alive()) return;
        RewardBasedVideoAd& v = Instance();
        v.OnAdRewarded.Raise({v.Describe(), "", "coins", 1});
    };
    overlay->onClosed = [alive] {
        MobileAds::After(0, [alive] {
            if (!alive()) return;
            RewardBasedVideoAd& v = Instance();
            // Until this call isShowing() stays true and Show is refused, even if another video
            // has loaded meanwhile.
            v.showing_ = false;
            v.OnAdClosed.Raise({v.Describe(), "", "", 0});
        });
    };
    MobileAds::After(0, [alive] {
        if (!alive()) return;
        RewardBasedVideoAd& v = Instance();
        v.OnAdOpening.Raise({v.Describe(), "", "", 0});
        v.OnAdStarted.Raise({v.Describe(), "", "", 0});
    });
}

}  // namespace platform::ads
