#pragma once
// A banner for one unit id, of a size, at a place on the screen; shown as soon as it loads.
#include <string>

#include "engine/core/Object.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"

namespace platform::ads {

class AdOverlay;

struct AdSize {
    int width = 320, height = 50;
};
enum class AdPosition { Top, Bottom };

class BannerView {
public:
    BannerView(const std::string& unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    void Destroy();
    bool isShowing() const;
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool released_ = false;
    engine::Ref<AdOverlay> shown_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::ads
