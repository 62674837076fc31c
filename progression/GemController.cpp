#include "progression/GemController.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/PrefKeys.h"

using engine::PlayerPrefs;

int GemController::Gems = 0;

void GemController::Start() {
    if (!PlayerPrefs::HasKey(PrefKeys::ApplicationsLaunched)) {
        PlayerPrefs::SetInt(PrefKeys::ApplicationsLaunched, 1);
        PlayerPrefs::SetInt(PrefKeys::pattern(1), 1);
        for (int n = 2; n <= 5; ++n) PlayerPrefs::SetInt(PrefKeys::pattern(n), 0);
        PlayerPrefs::SetInt(PrefKeys::selectedpattern(1), 1);
        for (int n = 2; n <= 5; ++n) PlayerPrefs::SetInt(PrefKeys::selectedpattern(n), 0);
        PlayerPrefs::SetInt(PrefKeys::gems, 0);
    } else {
        engine::Log::Info("Prefas Definde");
    }
    Gems = PlayerPrefs::GetInt(PrefKeys::gems);
    PlayerPrefs::SetInt(PrefKeys::versioncode, 15);
}
