#pragma once
// How the ads stand-in behaves: what share of requests fill, how long a load takes, the message
// of an unfilled request, the length of a rewarded video and how long an interstitial holds its
// close button back. The unit and app ids are not here: they are the ads controller's settings.
// From the command line: --ads fill=0.8,delay=1.5,fail=No fill,video=5,close=3
#include <cstdint>
#include <optional>
#include <string>

namespace platform::ads {

struct AdsSettings {
    double fill = 0.8;                  // 0..1: the share of loads that succeed
    float delay = 1.5f;                 // s of game time from a load to its result
    std::string failMessage = "No fill";
    float videoLength = 5.0f;           // s a rewarded video plays before it rewards
    float closeDelay = 3.0f;            // s before an interstitial shows its close button
    uint64_t seed = 1;                  // seeds the fill draws (the game's --seed)

    // "key=value,key=value" over the defaults. Keys: fill, delay, fail, video, close.
    // nullopt (and *error) for an unknown key or a value out of range.
    static std::optional<AdsSettings> Parse(const std::string& text, std::string* error = nullptr);
};

}  // namespace platform::ads
