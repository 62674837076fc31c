/*
 * Connects the advertising service with the dialogs through one controller that outlives the
 * scenes. Start claims the shared instance, hooks the handlers to the service's rewarded-video
 * object and asks for one interstitial and one video. Two flags record who wants the video's
 * reward: the reward handler reads them to choose between the game over dialog and the shop, and
 * the close handler clears both before it asks for the next video. The dialogs are looked up in
 * the scene at the moment an event arrives, so none of them has to register here.
 */
#include "services/AdsController.h"

#include "dialogs/GameOver.h"
#include "dialogs/GameWin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "services/ShopDialog.h"

using namespace engine;
using platform::ads::AdEventArgs;
using platform::ads::AdRequest;
using platform::ads::MobileAds;

AdsController* AdsController::_instance = nullptr;

AdsController::AdsController() = default;
AdsController::~AdsController() = default;

void AdsController::fields(Fields& f) {
    f("android_APP_ID", android_APP_ID);
    f("android_BANNER_ID", android_BANNER_ID);
    f("android_INTERTITIAL_ID", android_INTERTITIAL_ID);
    f("android_REWARD_ID", android_REWARD_ID);
    f("testDevice1", testDevice1);
    f("testDevice2", testDevice2);
}

// The lambda holds the controller through a Ref and looks it up at each event, so an event that
// comes after the controller's destruction is dropped instead of calling into a dead object. The
// returned id is what Remove needs later. Only the video subscriptions keep it, because the banner
// and the interstitial bring their own events with each new ad object.
int AdsController::subscribe(platform::ads::AdEvent& event, void (AdsController::*handler)(const AdEventArgs&)) {
    Ref<AdsController> self(this);
    return event.Add([self, handler](const AdEventArgs& a) {
        if (AdsController* c = self.get()) (c->*handler)(a);
    });
}

void AdsController::Start() {
    if (_instance && _instance != this) {
        // A copy that came with another scene takes no part.
        Destroy(&gameObject());
        // Without this return the copy would take over _instance and hook a second set of handlers
        // to the shared video object.
        return;
    }
    _instance = this;
    DontDestroyOnLoad(&gameObject());

    MobileAds::SetAppPauseOnBackground(true);
    MobileAds::Initialize(android_APP_ID);

    interstitial.reset();
    rewardBasedVideo = &platform::ads::RewardBasedVideoAd::Instance();
    auto& v = *rewardBasedVideo;
    // Each pair carries the address of the event along with its handler, so that the loop can
    // store event and id together. OnDestroy needs both, since the video object belongs to the
    // service and lives on after this controller.
    for (auto [event, handler] : {std::pair{&v.OnAdLoaded, &AdsController::HandleRewardBasedVideoLoaded},
                                  std::pair{&v.OnAdFailedToLoad, &AdsController::HandleRewardBasedVideoFailedToLoad},
                                  std::pair{&v.OnAdOpening, &AdsController::HandleRewardBasedVideoOpened},
                                  std::pair{&v.OnAdStarted, &AdsController::HandleRewardBasedVideoStarted},
                                  std::pair{&v.OnAdRewarded, &AdsController::HandleRewardBasedVideoRewarded},
                                  std::pair{&v.OnAdClosed, &AdsController::HandleRewardBasedVideoClosed},
                                  std::pair{&v.OnAdLeavingApplication,
                                            &AdsController::HandleRewardBasedVideoLeftApplication}})
        videoSubscriptions_.emplace_back(event, subscribe(*event, handler));

    // The requests come last: the service is initialised and the video handlers are in place, so
    // even an answer given at once is heard.
    RequestInterstitial();
    RequestRewardBasedVideo();
}

void AdsController::OnDestroy() {
    // A copy destroyed by Start also ends up here and must not clear the pointer to the surviving
    // controller.
    if (_instance != this) return;
    _instance = nullptr;
    // The stored event pointers lead into the video object, so they are followed only while that
    // object is still the one the service hands out.
    if (rewardBasedVideo == &platform::ads::RewardBasedVideoAd::Instance())
        for (auto& [event, id] : videoSubscriptions_) event->Remove(id);
    videoSubscriptions_.clear();
}

std::string AdsController::Describe() const { return gameObject().name + " (AdsController)"; }

// False before the first request as well, so callers need no null test of their own.
bool AdsController::interstitialLoaded() const { return interstitial && interstitial->IsLoaded(); }
bool AdsController::rewardBasedVideoLoaded() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

// The banner, the interstitial and the video all load with this one request, so a change here
// reaches all three.
AdRequest AdsController::CreateAdRequest() const {
    return AdRequest::Builder()
        .AddKeyword("game")
        .AddTestDevice(testDevice1)
        .AddTestDevice(testDevice2)
        .SetGender(platform::ads::Gender::Male)
        .SetBirthday({1985, 1, 1})
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

void AdsController::RequestInterstitial() {
    if (interstitial) interstitial->Destroy();
    // Every request makes a new ad object with fresh events, which is why the handlers are
    // subscribed again below, and before LoadAd so that no answer is lost.
    interstitial = std::make_unique<platform::ads::InterstitialAd>(android_INTERTITIAL_ID);
    Log::Info("Instance  Request for interstitial" + interstitial->Describe());
    Log::Info("Request for interstitial");
    subscribe(interstitial->OnAdLoaded(), &AdsController::HandleInterstitialLoaded);
    subscribe(interstitial->OnAdFailedToLoad(), &AdsController::HandleInterstitialFailedToLoad);
    subscribe(interstitial->OnAdOpening(), &AdsController::HandleInterstitialOpened);
    subscribe(interstitial->OnAdClosed(), &AdsController::HandleInterstitialClosed);
    subscribe(interstitial->OnAdLeavingApplication(), &AdsController::HandleInterstitialLeftApplication);
    interstitial->LoadAd(CreateAdRequest());
}

void AdsController::RequestRewardBasedVideo() {
    Log::Info("Reward Inctance ; " + (rewardBasedVideo ? rewardBasedVideo->Describe() : std::string("null")) + "   " +
              Describe());
    // A loaded video is kept, so this may be called freely after a reward and again after the
    // close of the same video.
    if (!rewardBasedVideo || rewardBasedVideo->IsLoaded()) return;
    Log::Info("Request for Reward Video");
    rewardBasedVideo->LoadAd(CreateAdRequest(), android_REWARD_ID);
}

void AdsController::RequestBanner() {
    // The device's own id only exists on a phone; the desktop build has none to log.
    Log::Info("REques For banner");
    // The assignment below deletes the old view, so its Destroy has to run before that.
    if (bannerView) bannerView->Destroy();
    bannerView = std::make_unique<platform::ads::BannerView>(android_BANNER_ID, platform::ads::AdSize{500, 50},
                                                             platform::ads::AdPosition::Top);
    subscribe(bannerView->OnAdLoaded, &AdsController::HandleAdLoaded);
    subscribe(bannerView->OnAdFailedToLoad, &AdsController::HandleAdFailedToLoad);
    subscribe(bannerView->OnAdOpening, &AdsController::HandleAdOpened);
    subscribe(bannerView->OnAdClosed, &AdsController::HandleAdClosed);
    subscribe(bannerView->OnAdLeavingApplication, &AdsController::HandleAdLeftApplication);
    bannerView->LoadAd(CreateAdRequest());
}

// With nothing loaded this only logs, and no close event will follow; a caller that waits for the
// close has to ask interstitialLoaded() first.
void AdsController::ShowInterstitial() {
    Log::Info("Interstitial ready to show : ");
    if (interstitialLoaded())
        interstitial->Show();
    else
        Log::Info("Interstitial is not ready yet");
}

// With no video ready nothing is shown, but if isRewardForGameover is set,
// HandleRewardBasedVideoLoaded calls this again as soon as a load succeeds.
void AdsController::ShowRewardBasedVideo() {
    if (rewardBasedVideoLoaded())
        rewardBasedVideo->Show();
    else
        Log::Info("Reward is not ready yet");
}

void AdsController::HandleAdLoaded(const AdEventArgs&) { Log::Info("BANNER ads LOADED "); }
void AdsController::HandleAdFailedToLoad(const AdEventArgs&) { Log::Info("BANNER ads LOAD Failed "); }
void AdsController::HandleAdOpened(const AdEventArgs&) { Log::Info("BANNER ads Open "); }
void AdsController::HandleAdClosed(const AdEventArgs&) { Log::Info("BANNER ads Close "); }
void AdsController::HandleAdLeftApplication(const AdEventArgs&) { Log::Info("BANNER ads Application Left "); }

void AdsController::HandleInterstitialLoaded(const AdEventArgs&) { Log::Info("INTERTITIAL LOADED "); }
// No retry: the next request comes only after a show.
void AdsController::HandleInterstitialFailedToLoad(const AdEventArgs&) { Log::Info("INTERTITIAL LOAD failed "); }
void AdsController::HandleInterstitialOpened(const AdEventArgs&) { Log::Info("INTERTITIAL Open "); }
void AdsController::HandleInterstitialLeftApplication(const AdEventArgs&) {
    Log::Info("INTERTITIAL Left Application ");
}

void AdsController::HandleInterstitialClosed(const AdEventArgs&) {
    Log::Info("INTERTITIAL Closed ");
    GameWin* win = GameObject::FindObjectOfType<GameWin>();
    // Only an interstitial shown on behalf of the level won dialog has a follow-up;
    // gamewinInterstitial marks that case.
    if (!win || !win->gamewinInterstitial) return;
    // The argument passes on the player's choice: 0 when next is set, otherwise 2. The flag is
    // cleared afterwards so that another close event does not start the routine twice.
    StartRoutine(win->waitToClose(win->next ? 0 : 2));
    win->gamewinInterstitial = false;
}

void AdsController::HandleRewardBasedVideoLoaded(const AdEventArgs&) {
    Log::Info(std::string("REWARD LOADED : ") + (rewardBasedVideoLoaded() ? "True" : "False"));
    // Without a waiting game over dialog the video simply stays loaded until someone shows it.
    // With one, the loading sign goes off and the video starts without another tap.
    if (!isRewardForGameover) return;
    if (GameOver* over = GameObject::FindObjectOfType<GameOver>())
        if (over->loading) over->loading->SetActive(false);
    ShowRewardBasedVideo();
}

void AdsController::HandleRewardBasedVideoFailedToLoad(const AdEventArgs& args) {
    Log::Info("REWARD LOAD FAIL " + args.sender + " Art : " + args.Message);
    // The game over dialog is still waiting: ask again, for as long as it waits.
    if (isRewardForGameover) RequestRewardBasedVideo();
}

void AdsController::HandleRewardBasedVideoOpened(const AdEventArgs&) { Log::Info("REWARD OPEN "); }
void AdsController::HandleRewardBasedVideoStarted(const AdEventArgs&) { Log::Info("REWARD Start "); }
void AdsController::HandleRewardBasedVideoLeftApplication(const AdEventArgs&) {
    Log::Info("REWARD Left Application ");
}

void AdsController::HandleRewardBasedVideoRewarded(const AdEventArgs&) {
    Log::Info("REWARD COMplete ");
    // The game over continue wins when both asked.
    if (isRewardForGameover) {
        if (GameOver* over = GameObject::FindObjectOfType<GameOver>()) {
            // Lowered before the continue is granted, so a repeated reward event cannot grant it
            // twice; the shop's branch does the same with its own flag. If the dialog is not
            // found, the flag stays up until the close event.
            isRewardForGameover = false;
            StartRoutine(over->addOrPurchaseLimit());
        }
    } else if (isRewardForCoin) {
        if (ShopDialog* shop = GameObject::FindObjectOfType<ShopDialog>()) {
            Log::Info("Coin Given");
            isRewardForCoin = false;
            shop->giveRewardCoin();
        } else {
            Log::Info("Shop instance null");
        }
    }
    RequestRewardBasedVideo();
}

void AdsController::HandleRewardBasedVideoClosed(const AdEventArgs&) {
    Log::Info("REWARD Close");
    // A close comes whether or not the video was watched to its end, so both flags drop here and
    // an abandoned request cannot pay out on a later video. They must drop before the new request:
    // with isRewardForGameover still up, the finished load would start the next video by itself. A
    // reward event arriving after this point pays nothing.
    isRewardForGameover = false;
    isRewardForCoin = false;
    RequestRewardBasedVideo();
}
