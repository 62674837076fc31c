#pragma once
// The advertising service as the game sees it on a phone: initialised once with the app id, then
// interstitials, the one shared rewarded video and banners load asynchronously and report back
// through their events. This stand-in uses no network: a load succeeds or fails after a delay
// (AdsSettings), by a seeded draw, and always fails while the device has no network. Events are
// raised later, on the main thread, during a frame's update (never inside the call that caused
// them); ads are drawn full-screen over the game on a top-sorted canvas.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ads/AdRequest.h"
#include "platform/ads/AdsSettings.h"

namespace engine {
class GameObject;
}

namespace platform::ads {

class MobileAds {
public:
    // A fresh service for a new run of the game: nothing initialised, nothing loaded or pending.
    static void Reset(AdsSettings settings);
    // The settings in force; a test may change them between loads.
    static AdsSettings& Settings();

    static void SetAppPauseOnBackground(bool pause);
    static bool appPauseOnBackground();
    // Must come before any load; later calls change nothing.
    static void Initialize(const std::string& appId);
    static bool initialized();
    static const std::string& appId();

    // The last request any load was given, and how many loads were asked for.
    static const std::optional<AdRequest>& LastRequest();
    static int loadCount();

    // --- used by the ad objects of this folder ---
    // Runs fn during the update of a later frame, at least `delay` s of game time from now.
    static void After(float delay, std::function<void()> fn);
    // The outcome of a load asked for now: empty when it fills, else the failure message.
    static std::string DrawLoadOutcome(const AdRequest& request);
    // Runs the due calls (the ads runtime's update).
    static void RunDue();
};

}  // namespace platform::ads
