/*
 * Registers the game's component types by name and binds the home screen's button actions to its
 * methods, then runs the dialog, online, sound and practice installers. After that it turns the
 * command-line options into program-wide state: the level being played, the limit kind, the
 * network override, and the ad and analytics services. Nearly all of this state is static and
 * outlives one engine, so each setting is written on every call, even when its option is absent.
 * Settings written after the installers replace whatever those installers may have put there.
 */
#include "gameplay/GameInstall.h"

#include <cctype>

#include "app/Options.h"
#include "audio/SoundInstall.h"
#include "dialogs/DialogInstall.h"
#include "dialogs/DialogLoader.h"
#include "platform/Device.h"
#include "platform/LocalNotification.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "gameplay/ArrowChase.h"
#include "gameplay/Bow.h"
#include "gameplay/GamePlayUIData.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelScenery.h"
#include "gameplay/Main.h"
#include "gameplay/MissView.h"
#include "gameplay/ShotTuning.h"
#include "gameplay/UIManager.h"
#include "gameplay/bollet.h"
#include "progression/GemController.h"
#include "progression/HomeScreen.h"
#include "progression/MapManager.h"
#include "online/OnlineInstall.h"
#include "platform/Reachability.h"
#include "platform/ads/MobileAds.h"
#include "platform/analytics/Analytics.h"
#include "engine/prefs/PrefStore.h"
#include "engine/core/Log.h"
#include "practice/PracticeInstall.h"

using engine::ComponentRegistry;
using engine::UiActions;

void InstallGame(engine::Engine& engine, const engine::EngineConfig& config) {
    // The string is the name the type is looked up by, and nothing ties it to the C++ name, so
    // renaming a class must leave the string as scene files spell it.
    ComponentRegistry::Register<DialogLoader>("DialogLoader");
    ComponentRegistry::Register<LevelManager>("LevelManager");
    ComponentRegistry::Register<LevelScenery>("LevelScenery");
    ComponentRegistry::Register<Bow>("Bow");
    ComponentRegistry::Register<bollet>("bollet");
    ComponentRegistry::Register<ArrowTrail>("ArrowTrail");
    ComponentRegistry::Register<MissMarker>("MissMarker");
    ComponentRegistry::Register<Main>("Main");
    ComponentRegistry::Register<ShotTuning>("ShotTuning");
    ComponentRegistry::Register<UIManager>("UIManager");
    ComponentRegistry::Register<GamePlayUIData>("GamePlayUIData");
    ComponentRegistry::Register<GemController>("GemController");
    ComponentRegistry::Register<MapManager>("MapManager");
    ComponentRegistry::Register<HomeScreen>("HomeScreen");
    // Each action pairs a component name and a method name with a member pointer. A misspelt
    // string still compiles, so both strings must match what the scenes use.
    UiActions::Register<HomeScreen>("HomeScreen", "Play", &HomeScreen::Play);
    UiActions::Register<HomeScreen>("HomeScreen", "time", &HomeScreen::time);
    UiActions::Register<HomeScreen>("HomeScreen", "arcade", &HomeScreen::arcade);
    UiActions::Register<HomeScreen>("HomeScreen", "Practice", &HomeScreen::Practice);
    UiActions::Register<HomeScreen>("HomeScreen", "volume_both", &HomeScreen::volume_both);
    UiActions::Register<HomeScreen>("HomeScreen", "info", &HomeScreen::info);
    UiActions::Register<HomeScreen>("HomeScreen", "OurApp", &HomeScreen::OurApp);
    UiActions::Register<HomeScreen>("HomeScreen", "rate", &HomeScreen::rate);
    UiActions::Register<HomeScreen>("HomeScreen", "OnShareClicked", &HomeScreen::OnShareClicked);
    UiActions::Register<HomeScreen>("HomeScreen", "Privacy", &HomeScreen::Privacy);
    UiActions::Register<HomeScreen>("HomeScreen", "Feedback", &HomeScreen::Feedback);
    InstallDialogs();
    InstallOnline();
    InstallSounds();
    InstallPractice();

    // Started straight into a level (--scene 7): that level is the one being played. --mode
    // chooses the limit kind a fresh dialog manager starts with.
    const app::Options& o = app::Options::Current();
    // At most four characters keeps std::stoi within int and free of exceptions: "7" gives level 7
    // and "9999" still fits, while "12345", "home" and an empty scene give level 1.
    bool digits = !o.scene.empty() && o.scene.size() <= 4;
    // The cast is needed because std::isdigit is undefined for the negative values a plain char
    // can hold.
    for (char c : o.scene) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    MapManager::currentlevel = digits ? std::stoi(o.scene) : 1;
    // Any mode but "arcade", an empty one included, means time.
    DialogLoader::startMode = o.mode == "arcade" ? LIMIT::arcade : LIMIT::time;
    // The play state is one value for the whole program, so it goes back to loading here and
    // nothing can be aimed on a state left by an earlier run.
    Bow::_gameStatus = GameStatus::initLevel;
    // Force is called on all three paths, so a choice made by an earlier run in this process is
    // replaced.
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
    // Set after parsing, so the run's seed wins over one in the parsed settings, and before Reset,
    // which takes the settings.
    ads.seed = config.seed;
    platform::ads::MobileAds::Reset(ads);
    std::string analyticsPath = o.analyticsPath;
    // A path given in the options wins; otherwise the file goes beside the open preference store,
    // and with no store open the path stays empty.
    if (analyticsPath.empty())
        if (engine::PrefStore* store = engine::PrefStore::GlobalIfOpen())
            analyticsPath = platform::analytics::Analytics::PathBesidePrefs(store->path());
    platform::analytics::Analytics::Open(engine, analyticsPath);
    DialogLoader::SetClock({});

    // A headless run (tests, scripts, benches) never hands an address to the system's browser.
    if (config.headless)
        platform::UrlOpener::SetHandler([](const std::string&) {
            // The message leaves the address itself out of the log.
            engine::Log::Info("Headless run: the address is not handed to the system");
            return true;
        });
    else
        platform::UrlOpener::SetHandler({});
    // Empty handlers and the empty platform override clear what an earlier run, such as a previous
    // test, had set.
    platform::ShareSheet::SetHandler({});
    platform::LocalNotification::SetHandler({});
    platform::LocalNotification::ClearAll();
    platform::Device::OverridePlatform(std::nullopt);
}
