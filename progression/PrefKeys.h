#pragma once
// Every key the game keeps in the preference store, with its type, what the game takes for it
// while it is absent, and its meaning. Other files use these names, never a string literal. A key
// whose absent value is not the store's own (0, 0.0) is read through Read, and where the game
// stores a key's first value it stores the absent value. The numbered keys read 0 while absent.
#include <string>

#include "engine/prefs/PlayerPrefs.h"

namespace PrefKeys {

// A key of the store and what it reads while absent. It stands for its name wherever the store
// takes a key.
template <class T>
struct Key {
    const char* name;
    T absent;
    operator std::string() const { return name; }
};
using IntKey = Key<int>;
using FloatKey = Key<float>;

// int: present once the first-launch initialisation has run (presence test only).
inline constexpr IntKey ApplicationsLaunched{"ApplicationsLaunched", 0};
// int: the gem balance; 0 after the first launch; a negative balance is shown as "0".
inline constexpr IntKey gems{"gems", 0};
// int 0/1: bow pattern n (1..5) is owned; "pattern1" = 1 after the first launch.
inline std::string pattern(int n) { return "pattern" + std::to_string(n); }
// int 0/1: bow pattern n is the one in use; exactly one is 1 after any write.
inline std::string selectedpattern(int n) { return "selectedpattern" + std::to_string(n); }
// int: this build's number (15), stored again at every start of the gem holder; 0 while absent.
inline constexpr IntKey versioncode{"versioncode", 0};
// int: the level most recently won; 0 = none yet (the map stores 0 when absent).
inline constexpr IntKey currentlevel{"currentlevel", 0};
// int 0..3: best stars ever reached on level n ("currentlevel12star").
inline std::string levelStar(int n) { return "currentlevel" + std::to_string(n) + "star"; }
// int: the level most recently loaded for play; 1 while absent.
inline constexpr IntKey lastplayedlevel{"lastplayedlevel", 1};
// int 0/1: music switched on; on while absent (the music player then stores it).
inline constexpr IntKey music{"music", 1};
// int 0/1: sound effects switched on; on while absent (the sound player then stores it, and the
// full volume with it).
inline constexpr IntKey sound{"sound", 1};
// float 0..1: the shared volume; full while absent.
inline constexpr FloatKey volume{"volume", 1.0f};
// int: the shop's rewarded-video offer: 1 = may watch now (the shop stores it when it first
// opens), 2 = waiting for "nextadsin".
inline constexpr IntKey enableSpin{"enableSpin", 1};
// int, Unix time: earliest time of the next rewarded video in the shop.
inline constexpr IntKey nextadsin{"nextadsin", 0};
// int: the update notice's timing has started (presence test only).
inline constexpr IntKey enableUpdateDialog{"enableUpdateDialog", 0};
// int, Unix time: when the update notice was last offered or shown.
inline constexpr IntKey ServerDateTimeUpdateDialog{"ServerDateTimeUpdateDialog", 0};
// int, Unix time: earliest time the update notice may show again.
inline constexpr IntKey nextadsinUpdateDialog{"nextadsinUpdateDialog", 0};
// int 0..3: the level map's own copy of a level's best stars ("Level.007.StarsCount").
inline std::string mapStars(int n) {
    std::string num = std::to_string(n);
    if (num.size() < 3) num = std::string(3 - num.size(), '0') + num;
    return "Level." + num + ".StarsCount";
}

// The player's settings beyond sound and music.
// int 0/1: while an arrow is drawn the view narrows onto the target; on while absent.
inline constexpr IntKey DrawZoom{"DrawZoom", 1};
// int 0/1: the HUD's card of this attempt's hits is shown; on while absent.
inline constexpr IntKey HitCard{"HitCard", 1};

// int 0/1: levels draw the last shot's trace beside its windless path until the next arrow
// leaves (the practice range always does); off while absent.
inline constexpr IntKey ShotTrace{"ShotTrace", 0};
// float: a factor on the aim's turning speed, one of the settings' steps (0.5 .. 2.0); 1.0, the
// game's own speed, while absent.
inline constexpr FloatKey AimSensitivity{"AimSensitivity", 1.0f};
// int 0/1: the level HUD mirrored for the left hand (off while absent).
inline constexpr IntKey LeftHanded{"LeftHanded", 0};
// int 0/1: target rings in colours that stay apart for colour-blind eyes, each with its points
// written on it (off while absent).
inline constexpr IntKey ColourSafeRings{"ColourSafeRings", 0};
// int 0/1: no camera flight after the arrow: the view cuts to the target (off while absent).
inline constexpr IntKey ReducedMotion{"ReducedMotion", 0};
// The records of the wins of level n in a mode ("arcade" or "time"); 0 while absent = no win yet.
// int: the best score ("bestscore12arcade").
inline std::string bestscore(int n, const std::string& mode) { return "bestscore" + std::to_string(n) + mode; }
// int: the fewest arrows shot in a win ("fewestarrows12time").
inline std::string fewestarrows(int n, const std::string& mode) { return "fewestarrows" + std::to_string(n) + mode; }
// int: the fewest whole seconds of play a win took, counted up ("fastesttime12arcade").
inline std::string fastesttime(int n, const std::string& mode) { return "fastesttime" + std::to_string(n) + mode; }

// The stored value of the key, or its absent value.
inline int Read(const IntKey& key) { return engine::PlayerPrefs::GetInt(key.name, key.absent); }
inline float Read(const FloatKey& key) { return engine::PlayerPrefs::GetFloat(key.name, key.absent); }

}  // namespace PrefKeys
