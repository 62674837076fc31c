#include "gameplay/GameInstall.h"

#include <cctype>

#include "app/Options.h"
#include "dialogs/DialogInstall.h"
#include "dialogs/DialogLoader.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "gameplay/Bow.h"
#include "gameplay/GamePlayUIData.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelScenery.h"
#include "gameplay/Main.h"
#include "gameplay/ShotTuning.h"
#include "gameplay/UIManager.h"
#include "gameplay/bollet.h"
#include "progression/GemController.h"
#include "progression/HomeScreen.h"
#include "progression/MapManager.h"
#include "platform/Reachability.h"

using engine::ComponentRegistry;
using engine::UiActions;

void InstallGame(engine::Engine& engine, const engine::EngineConfig& config) {
    (void)engine;
    (void)config;
    ComponentRegistry::Register<DialogLoader>("DialogLoader");
    ComponentRegistry::Register<LevelManager>("LevelManager");
    ComponentRegistry::Register<LevelScenery>("LevelScenery");
    ComponentRegistry::Register<Bow>("Bow");
    ComponentRegistry::Register<bollet>("bollet");
    ComponentRegistry::Register<Main>("Main");
    ComponentRegistry::Register<ShotTuning>("ShotTuning");
    ComponentRegistry::Register<UIManager>("UIManager");
    ComponentRegistry::Register<GamePlayUIData>("GamePlayUIData");
    ComponentRegistry::Register<GemController>("GemController");
    ComponentRegistry::Register<MapManager>("MapManager");
    ComponentRegistry::Register<HomeScreen>("HomeScreen");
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

    // Started straight into a level (--scene 7): that level is the one being played. --mode
    // chooses the limit kind a fresh dialog manager starts with.
    const app::Options& o = app::Options::Current();
    bool digits = !o.scene.empty() && o.scene.size() <= 4;
    for (char c : o.scene) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    MapManager::currentlevel = digits ? std::stoi(o.scene) : 1;
    DialogLoader::startMode = o.mode == "arcade" ? LIMIT::arcade : LIMIT::time;
    Bow::_gameStatus = GameStatus::initLevel;
    if (o.network == "on")
        platform::Reachability::Force(true);
    else if (o.network == "off")
        platform::Reachability::Force(false);
    else
        platform::Reachability::Force(std::nullopt);
}
