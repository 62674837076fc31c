/*
 * Loads a full-screen ad and lets it be shown once per load, telling subscribers about each stage.
 * The mutable data sits in a shared State, which the callbacks given to MobileAds::After and to
 * the overlay hold too, so they may still run after the InterstitialAd itself is gone. LoadAd
 * draws an outcome and makes the ad ready after the delay; Show uses that up and opens an
 * AdOverlay.
 */
#include "platform/ads/InterstitialAd.h"

#include "engine/core/Log.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/MobileAds.h"

namespace platform::ads {

struct InterstitialAd::State {
    std::string unitId;
    int serial = 0;
    bool released = false;
    bool loading = false;
    bool loaded = false;
    bool showing = false;
    AdEvent loadedEvent, failedEvent, openingEvent, closedEvent, leftEvent;
    std::string Describe() const { return "InterstitialAd #" + std::to_string(serial) + " (unit " + unitId + ")"; }
};

namespace {
int& Serial() {
    static int n = 0;
    return n;
}
}  // namespace

InterstitialAd::InterstitialAd(const std::string& unitId) : state_(std::make_shared<State>()) {
    state_->unitId = unitId;
    // Counting starts at 1, and the number tells ads with the same unit id apart in Describe.
    state_->serial = ++Serial();
}

InterstitialAd::~InterstitialAd() = default;

AdEvent& InterstitialAd::OnAdLoaded() { return state_->loadedEvent; }
AdEvent& InterstitialAd::OnAdFailedToLoad() { return state_->failedEvent; }
AdEvent& InterstitialAd::OnAdOpening() { return state_->openingEvent; }
AdEvent& InterstitialAd::OnAdClosed() { return state_->closedEvent; }
AdEvent& InterstitialAd::OnAdLeavingApplication() { return state_->leftEvent; }
bool InterstitialAd::IsLoaded() const { return state_->loaded && !state_->released; }
bool InterstitialAd::isShowing() const { return state_->showing; }
const std::string& InterstitialAd::unitId() const { return state_->unitId; }
std::string InterstitialAd::Describe() const { return state_->Describe(); }

void InterstitialAd::LoadAd(const AdRequest& request) {
    if (state_->released) return engine::Log::Warning("Ads: load of a released interstitial ignored");
    // Dropped before the draw, so a repeated call neither counts as a load nor shifts the seeded
    // outcomes.
    if (state_->loading || state_->loaded) return;
    state_->loading = true;
    // Fixed now and only told after the delay; a network change in between does not alter it.
    std::string outcome = MobileAds::DrawLoadOutcome(request);
    std::shared_ptr<State> s = state_;
    MobileAds::After(MobileAds::Settings().delay, [s, outcome] {
        s->loading = false;
        if (s->released) return;  // nobody is left to tell
        AdEventArgs args{s->Describe(), outcome, "", 0};
        if (outcome.empty()) {
            s->loaded = true;
            s->loadedEvent.Raise(args);
        } else {
            s->failedEvent.Raise(args);
        }
    });
}

void InterstitialAd::Show() {
    if (!IsLoaded() || state_->showing) return engine::Log::Warning("Ads: interstitial shown before it loaded");
    // Cleared on showing, so another Show needs a new LoadAd.
    state_->loaded = false;
    state_->showing = true;
    std::shared_ptr<State> s = state_;
    AdOverlay* overlay = AdOverlay::Create(AdOverlay::Kind::Interstitial, "Advertisement",
                                           MobileAds::Settings().closeDelay);
    overlay->onClosed = [s] {
        MobileAds::After(0, [s] {
            // Cleared before the event, so a subscriber can show a loaded ad from its own handler.
            s->showing = false;
            s->closedEvent.Raise({s->Describe(), "", "", 0});
        });
    };
    overlay->onLeftApplication = [s] { MobileAds::After(0, [s] { s->leftEvent.Raise({s->Describe(), "", "", 0}); }); };
    MobileAds::After(0, [s] { s->openingEvent.Raise({s->Describe(), "", "", 0}); });
}

void InterstitialAd::Destroy() {
    // Not set back anywhere, so a destroyed ad cannot be loaded again.
    state_->released = true;
    state_->loaded = false;
}

}  // namespace platform::ads
