/*
 * Ties the names written in scene files to C++ types and methods. Each component is registered
 * under its name, and the methods that buttons may call are registered under a component name and
 * an action name. The strings are what the scenes refer to, so renaming a method here leaves the
 * scenes working, while changing a string breaks those that use it. The call has to come before
 * the loading of a scene that uses these names.
 */
#include "progression/ProgressionInstall.h"

#include <functional>
#include <string>

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "progression/BowPattern.h"
#include "progression/GemController.h"
#include "progression/HomeScreen.h"
#include "progression/LevelMap.h"
#include "progression/Loadingbar.h"
#include "progression/MapDialog.h"
#include "progression/MapLevel.h"
#include "progression/MapManager.h"

using engine::ComponentRegistry;
using engine::UiActions;

void InstallProgression() {
    ComponentRegistry::Register<GemController>("GemController");
    ComponentRegistry::Register<MapManager>("MapManager");
    ComponentRegistry::Register<HomeScreen>("HomeScreen");
    // Action names belong to their component: "Play" is registered again for BowPattern below,
    // with a different method behind it.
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

    ComponentRegistry::Register<BowPattern>("BowPattern");
    // Makes five actions, "SelectPattern1" to "SelectPattern5", that share one method with a
    // parameter. Each lambda captures n by value, because the loop variable is gone by the time a
    // button calls it. A sixth pattern would need this bound raised.
    for (int n = 1; n <= 5; ++n)
        UiActions::Register<BowPattern>("BowPattern", "SelectPattern" + std::to_string(n),
                                        std::function<void(BowPattern&)>([n](BowPattern& b) { b.SelectPattern(n); }));
    UiActions::Register<BowPattern>("BowPattern", "unLockBow", &BowPattern::unLockBow);
    UiActions::Register<BowPattern>("BowPattern", "No", &BowPattern::No);
    UiActions::Register<BowPattern>("BowPattern", "Close", &BowPattern::Close);
    UiActions::Register<BowPattern>("BowPattern", "Play", &BowPattern::Play);

    // These are the map's button entries only; level taps reach MapManager through its
    // subscription to LevelMap.
    UiActions::Register<MapManager>("MapManager", "OnBack", &MapManager::OnBack);
    UiActions::Register<MapManager>("MapManager", "OnSetting", &MapManager::OnSetting);
    UiActions::Register<MapManager>("MapManager", "OnShop", &MapManager::OnShop);
    ComponentRegistry::Register<LevelMap>("LevelMap");
    ComponentRegistry::Register<MapLevel>("MapLevel");
    ComponentRegistry::Register<MapDialog>("MapDialog");
    UiActions::Register<MapDialog>("MapDialog", "Next", &MapDialog::Next);
    UiActions::Register<MapDialog>("MapDialog", "Prev", &MapDialog::Prev);

    ComponentRegistry::Register<Loadingbar>("Loadingbar");
    // The action string repeats the method's odd spelling, and a scene has to spell it the same
    // way.
    UiActions::Register<Loadingbar>("Loadingbar", "OnMouseUton", &Loadingbar::OnMouseUton);
}
