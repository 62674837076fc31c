#pragma once
// Every key the game keeps in the preference store, with its type, its first value and its
// meaning. Other files use these names, never a string literal. An absent int reads 0, an absent
// float 0.0 and an absent string "" unless the reader passes its own default.
#include <string>

namespace PrefKeys {

// int: present once the first-launch initialisation has run (presence test only).
inline constexpr const char* ApplicationsLaunched = "ApplicationsLaunched";
// int: the gem balance; 0 after the first launch; a negative balance is shown as "0".
inline constexpr const char* gems = "gems";
// int 0/1: bow pattern n (1..5) is owned; "pattern1" = 1 after the first launch.
inline std::string pattern(int n) { return "pattern" + std::to_string(n); }
// int 0/1: bow pattern n is the one in use; exactly one is 1 after any write.
inline std::string selectedpattern(int n) { return "selectedpattern" + std::to_string(n); }
// int: this build's number (15), stored again at every start of the gem holder.
inline constexpr const char* versioncode = "versioncode";
// int: the level most recently won; 0 = none yet (the map stores 0 when absent).
inline constexpr const char* currentlevel = "currentlevel";
// int 0..3: best stars ever reached on level n ("currentlevel12star").
inline std::string levelStar(int n) { return "currentlevel" + std::to_string(n) + "star"; }
// int, read with default 1: the level most recently loaded for play.
inline constexpr const char* lastplayedlevel = "lastplayedlevel";
// int 0/1: music switched on (the music player stores 1 when absent).
inline constexpr const char* music = "music";
// int 0/1: sound effects switched on (the sound player stores 1 when absent).
inline constexpr const char* sound = "sound";
// float 0..1: the shared volume (the music player reads it with default 1.0).
inline constexpr const char* volume = "volume";
// int: the shop's rewarded-video offer: 1 = may watch now, 2 = waiting for "nextadsin".
inline constexpr const char* enableSpin = "enableSpin";
// int, Unix time: earliest time of the next rewarded video in the shop.
inline constexpr const char* nextadsin = "nextadsin";
// int: the update notice's timing has started (presence test only).
inline constexpr const char* enableUpdateDialog = "enableUpdateDialog";
// int, Unix time: when the update notice was last offered or shown.
inline constexpr const char* ServerDateTimeUpdateDialog = "ServerDateTimeUpdateDialog";
// int, Unix time: earliest time the update notice may show again.
inline constexpr const char* nextadsinUpdateDialog = "nextadsinUpdateDialog";
// int 0..3: the level map's own copy of a level's best stars ("Level.007.StarsCount").
inline std::string mapStars(int n) {
    std::string num = std::to_string(n);
    if (num.size() < 3) num = std::string(3 - num.size(), '0') + num;
    return "Level." + num + ".StarsCount";
}

}  // namespace PrefKeys
