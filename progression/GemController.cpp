/*
 * Keeps the gem balance in PlayerPrefs, with a copy in Gems that is reloaded from the store. Start
 * fills in the first-launch values if they are absent, then loads the balance. AddGemValue stores
 * a new balance and leaves the map's counter to SetGemValue.
 */
#include "progression/GemController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"

using engine::PlayerPrefs;

int GemController::Gems = 0;

void GemController::Start() {
    // The key's presence decides, not its value, so later launches keep the stored patterns and
    // gems.
    if (!PlayerPrefs::HasKey(PrefKeys::ApplicationsLaunched)) {
        // Stored together: a first launch cut short must not pass for a finished one.
        PlayerPrefs::Batch firstLaunch;
        PlayerPrefs::SetInt(PrefKeys::ApplicationsLaunched, 1);
        PlayerPrefs::SetInt(PrefKeys::pattern(1), 1);
        for (int n = 2; n <= 5; ++n) PlayerPrefs::SetInt(PrefKeys::pattern(n), 0);
        PlayerPrefs::SetInt(PrefKeys::selectedpattern(1), 1);
        for (int n = 2; n <= 5; ++n) PlayerPrefs::SetInt(PrefKeys::selectedpattern(n), 0);
        PlayerPrefs::SetInt(PrefKeys::gems, PrefKeys::gems.absent);
    } else {
        engine::Log::Info("Prefas Definde");
    }
    Gems = PlayerPrefs::GetInt(PrefKeys::gems);
    PlayerPrefs::SetInt(PrefKeys::versioncode, 15);
    SetGemValue();
}

void GemController::SetGemValue() {
    Gems = PlayerPrefs::GetInt(PrefKeys::gems);
    PlayerPrefs::SetInt(PrefKeys::gems, Gems);
    if (MapManager* map = MapManager::_instance; map && map->GemCounter)
        map->GemCounter->text = Gems < 0 ? "0" : std::to_string(Gems);
}

int GemController::GetGemValue() { return PlayerPrefs::GetInt(PrefKeys::gems); }

void GemController::AddGemValue(int Quantity) {
    // Adds to the stored balance rather than to Gems, so an out-of-date copy cannot undo a change.
    Gems = SaturatedSum(PlayerPrefs::GetInt(PrefKeys::gems), Quantity);
    PlayerPrefs::SetInt(PrefKeys::gems, Gems);
    SetGemValue();
}

int GemController::SaturatedSum(int balance, int quantity) {
    // Two ints always fit in 64 bits, so the sum is exact before it is clamped: 2147483647 plus 5
    // stays 2147483647.
    const int64_t sum = int64_t(balance) + int64_t(quantity);
    return int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
