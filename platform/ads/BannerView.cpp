/*
 * Loads a banner after a simulated delay: LoadAd draws the outcome at once and schedules the
 * result, which raises the failure event or creates the overlay and then reports success. Destroy
 * is final, since LoadAd and pending results check released_.
 */
#include "platform/ads/BannerView.h"

#include "engine/core/GameObject.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/MobileAds.h"

namespace platform::ads {

BannerView::BannerView(const std::string& unitId, AdSize size, AdPosition position)
    : unitId_(unitId), size_(size), position_(position) {}

BannerView::~BannerView() {
    *alive_ = false;
    Destroy();
}

void BannerView::LoadAd(const AdRequest& request) {
    if (released_) return;
    std::string outcome = MobileAds::DrawLoadOutcome(request);
    std::weak_ptr<bool> alive = alive_;
    MobileAds::After(MobileAds::Settings().delay, [this, alive, outcome] {
        auto a = alive.lock();
        // The alive flag is tested first because the view may have been destroyed by now, and
        // released_ must not be read through a dangling this.
        if (!a || !*a || released_) return;
        AdEventArgs args{"BannerView (unit " + unitId_ + ")", outcome, "", 0};
        if (!outcome.empty()) return OnAdFailedToLoad.Raise(args);
        if (!shown_) shown_ = engine::Ref<AdOverlay>(AdOverlay::Create(AdOverlay::Kind::Banner, "Banner ad", 0));
        OnAdLoaded.Raise(args);
    });
}

void BannerView::Destroy() {
    released_ = true;
    if (AdOverlay* o = shown_.get()) engine::Destroy(&o->gameObject());
    shown_.reset();
}

bool BannerView::isShowing() const { return bool(shown_); }

}  // namespace platform::ads
