/*
 * Keeps the state of the ad service and a queue of delayed calls that the ad objects use to report
 * back. DrawLoadOutcome decides at once how a load will end, After queues the telling of it, and
 * RunDue runs what has come due. All of it shares the single State behind S(), which Reset
 * replaces as a whole.
 */
#include "platform/ads/MobileAds.h"

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/Reachability.h"
#include "platform/ads/AdsRuntime.h"
#include "platform/ads/RewardBasedVideoAd.h"

namespace platform::ads {
namespace {
struct Due {
    double at;          // game time
    uint64_t afterFrame; // never in the frame that scheduled it
    uint64_t seq;
    std::function<void()> fn;
};

struct State {
    AdsSettings settings;
    std::mt19937_64 rng{1};
    bool pause = false;
    bool initialized = false;
    std::string appId;
    std::optional<AdRequest> lastRequest;
    int loads = 0;
    std::vector<Due> due;
    uint64_t seq = 0;
};

State& S() {
    static State s;
    return s;
}
}  // namespace

void MobileAds::Reset(AdsSettings settings) {
    State& s = S();
    // Also empties the queue, so calls scheduled before the reset do not run.
    s = State{};
    s.settings = settings;
    // The same seed replays the same outcomes; changing the seed through Settings() later does not
    // reseed.
    s.rng.seed(settings.seed);
    RewardBasedVideoAd::ResetInstance();
}

AdsSettings& MobileAds::Settings() { return S().settings; }

void MobileAds::SetAppPauseOnBackground(bool pause) { S().pause = pause; }
bool MobileAds::appPauseOnBackground() { return S().pause; }

void MobileAds::Initialize(const std::string& appId) {
    State& s = S();
    if (s.initialized) return;
    s.initialized = true;
    s.appId = appId;
    AdsRuntime::Ensure();
    engine::Log::Info("Ads: initialised for application " + appId);
}

bool MobileAds::initialized() { return S().initialized; }
const std::string& MobileAds::appId() { return S().appId; }
const std::optional<AdRequest>& MobileAds::LastRequest() { return S().lastRequest; }
int MobileAds::loadCount() { return S().loads; }

void MobileAds::After(float delay, std::function<void()> fn) {
    State& s = S();
    AdsRuntime::Ensure();
    // A negative delay counts as 0. With delay 0 in frame 10, the call runs in frame 11 at the
    // earliest.
    s.due.push_back({engine::Time::time() + std::max(0.0f, delay), engine::Time::frameCount(), ++s.seq, std::move(fn)});
}

std::string MobileAds::DrawLoadOutcome(const AdRequest& request) {
    State& s = S();
    s.lastRequest = request;
    ++s.loads;
    // The draw is made for every load, so the sequence of outcomes does not depend on the network.
    double draw = std::uniform_real_distribution<double>(0.0, 1.0)(s.rng);
    if (!s.initialized) return "Mobile Ads is not initialised";
    if (!Reachability::IsReachable()) return "Network Error";
    // With fill 0.75 a draw of 0.6 fills and 0.9 fails. failMessage must not be empty, because
    // callers read an empty string as a fill.
    return draw < s.settings.fill ? std::string() : s.settings.failMessage;
}

void MobileAds::RunDue() {
    State& s = S();
    const double now = engine::Time::time();
    const uint64_t frame = engine::Time::frameCount();
    std::vector<Due> ready;
    for (auto it = s.due.begin(); it != s.due.end();) {
        // The small margin keeps a call from slipping a frame through rounding.
        if (it->at <= now + 1e-9 && it->afterFrame < frame) {
            ready.push_back(std::move(*it));
            it = s.due.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(ready.begin(), ready.end(),
              [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
    // Run from a local list, since a call may itself use After and grow the queue. Equal times run
    // in the order they were scheduled.
    for (auto& d : ready) d.fn();
}

}  // namespace platform::ads
