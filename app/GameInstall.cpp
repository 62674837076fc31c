#include "app/GameInstall.h"

#include <cctype>

#include "audio/SoundInstall.h"
#include "dialogs/DialogInstall.h"
#include "dialogs/DialogLoader.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "gameplay/Bow.h"
#include "gameplay/GameplayInstall.h"
#include "online/OnlineInstall.h"
#include "online/RemoteFeeds.h"
#include "platform/Device.h"
#include "platform/LocalNotification.h"
#include "platform/Reachability.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"
#include "platform/ads/MobileAds.h"
#include "platform/analytics/Analytics.h"
#include "practice/PracticeInstall.h"
#include "progression/GameClock.h"
#include "progression/MapManager.h"
#include "progression/ProgressionInstall.h"
#include "services/ServicesInstall.h"

namespace app {

void InstallGame(engine::Engine& engine, const engine::EngineConfig& config, const Options& o) {
    InstallGameplay();
    InstallProgression();
    InstallServices();
    InstallDialogs();
    InstallOnline();
    InstallSounds();
    InstallPractice();

    // Started straight into a level (--scene 7): that level is the one being played. --mode
    // chooses the limit kind a fresh dialog manager starts with, --feeds-base the server its
    // feeds and links use.
    bool digits = !o.scene.empty() && o.scene.size() <= 4;
    for (char c : o.scene) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    MapManager::currentlevel = digits ? std::stoi(o.scene) : 1;
    DialogLoader::startMode = o.mode == "arcade" ? LIMIT::arcade : LIMIT::time;
    RemoteFeeds::feedsBase = o.feedsBase;
    Bow::_gameStatus = GameStatus::initLevel;
    if (o.network == "on")
        platform::Reachability::Force(true);
    else if (o.network == "off")
        platform::Reachability::Force(false);
    else
        platform::Reachability::Force(std::nullopt);

    // The phone's ad and analytics services, fresh for this run. The command line was checked
    // when it was read; a bad --ads here (a test's options) falls back to the defaults.
    std::string why;
    platform::ads::AdsSettings ads = platform::ads::AdsSettings::Parse(o.ads, &why).value_or(platform::ads::AdsSettings{});
    if (!why.empty()) engine::Log::Warning("--ads: " + why);
    ads.seed = config.seed;
    platform::ads::MobileAds::Reset(ads);
    std::string analyticsPath = o.analyticsPath;
    if (analyticsPath.empty())
        if (engine::PrefStore* store = engine::PrefStore::GlobalIfOpen())
            analyticsPath = platform::analytics::Analytics::PathBesidePrefs(store->path());
    platform::analytics::Analytics::Open(engine, analyticsPath);
    GameClock::SetClock({});

    // A headless run (tests, scripts, benches) never hands an address to the system's browser.
    if (config.headless)
        platform::UrlOpener::SetHandler([](const std::string&) {
            engine::Log::Info("Headless run: the address is not handed to the system");
            return true;
        });
    else
        platform::UrlOpener::SetHandler({});
    platform::ShareSheet::SetHandler({});
    platform::LocalNotification::SetHandler({});
    platform::LocalNotification::ClearAll();
    platform::Device::OverridePlatform(std::nullopt);
}

}  // namespace app
