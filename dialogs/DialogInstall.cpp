/*
 * Connects names to code for the dialogs, the level map and a few services. Component types go
 * into ComponentRegistry, which lets resource files create them by type name; methods go into
 * UiActions under a pair of type name and action name. InstallDialogs creates no dialog itself, so
 * it has to run before a file that uses these names is loaded.
 */
#include "dialogs/DialogInstall.h"

#include <functional>
#include <string>

#include "audio/Setting.h"
#include "dialogs/ExitleveDialog.h"
#include "dialogs/GameOver.h"
#include "dialogs/GameWin.h"
#include "dialogs/LevelInfoDialog.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "online/PrivacyPolicyWebView.h"
#include "progression/BowPattern.h"
#include "progression/LevelMap.h"
#include "progression/MapDialog.h"
#include "progression/MapLevel.h"
#include "progression/MapManager.h"
#include "progression/Loadingbar.h"
#include "services/AdsController.h"
#include "services/AnalyticsController.h"
#include "services/ShopDialog.h"

using engine::ComponentRegistry;
using engine::UiActions;

// The strings are keys and are not derived from the C++ names. Renaming a class or method leaves
// the key as it was, while editing a string cuts off the files that still use the old one. A new
// button handler needs its own line here as well as the method.
void InstallDialogs() {
    ComponentRegistry::Register<GameWin>("GameWin");
    UiActions::Register<GameWin>("GameWin", "btn_Next", &GameWin::btn_Next);
    UiActions::Register<GameWin>("GameWin", "btn_Restart", &GameWin::btn_Restart);
    UiActions::Register<GameWin>("GameWin", "btn_BackAndClose", &GameWin::btn_BackAndClose);

    ComponentRegistry::Register<GameOver>("GameOver");
    UiActions::Register<GameOver>("GameOver", "GiveUp", &GameOver::GiveUp);
    UiActions::Register<GameOver>("GameOver", "BuyArrow", &GameOver::BuyArrow);
    UiActions::Register<GameOver>("GameOver", "Reward", &GameOver::Reward);

    ComponentRegistry::Register<ExitleveDialog>("ExitleveDialog");
    // Keys repeat the method names letter for letter, mixed case included: yes beside No.
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "yes", &ExitleveDialog::yes);
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "No", &ExitleveDialog::No);
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "time", &ExitleveDialog::time);
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "arcade", &ExitleveDialog::arcade);
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "close", &ExitleveDialog::close);

    ComponentRegistry::Register<LevelInfoDialog>("LevelInfoDialog");
    UiActions::Register<LevelInfoDialog>("LevelInfoDialog", "Play", &LevelInfoDialog::Play);
    UiActions::Register<LevelInfoDialog>("LevelInfoDialog", "Close", &LevelInfoDialog::Close);

    ComponentRegistry::Register<Setting>("Setting");
    UiActions::Register<Setting>("Setting", "OnMusic", &Setting::OnMusic);
    UiActions::Register<Setting>("Setting", "OnSound", &Setting::OnSound);
    UiActions::Register<Setting>("Setting", "OnChangeSlider", &Setting::OnChangeSlider);
    // Several types register an action called close. The type name passed first keeps them apart,
    // so it must be the class the method belongs to.
    UiActions::Register<Setting>("Setting", "close", &Setting::close);
    UiActions::Register<Setting>("Setting", "Back", &Setting::Back);
    UiActions::Register<Setting>("Setting", "share", &Setting::share);
    UiActions::Register<Setting>("Setting", "rate", &Setting::rate);
    UiActions::Register<Setting>("Setting", "Feedback", &Setting::Feedback);

    ComponentRegistry::Register<PrivacyPolicyWebView>("PrivacyPolicyWebView");
    UiActions::Register<PrivacyPolicyWebView>("PrivacyPolicyWebView", "back", &PrivacyPolicyWebView::back);
    UiActions::Register<PrivacyPolicyWebView>("PrivacyPolicyWebView", "close", &PrivacyPolicyWebView::close);

    ComponentRegistry::Register<BowPattern>("BowPattern");
    // Makes five actions, SelectPattern1 to SelectPattern5, that share one method. Each lambda
    // captures n by value, because it runs long after the loop variable is gone: SelectPattern3
    // calls SelectPattern(3). The callable takes the BowPattern as an argument, where the other
    // entries pass a member pointer. Raising the limit adds names but does not teach SelectPattern
    // new numbers.
    for (int n = 1; n <= 5; ++n)
        UiActions::Register<BowPattern>("BowPattern", "SelectPattern" + std::to_string(n),
                                        std::function<void(BowPattern&)>([n](BowPattern& b) { b.SelectPattern(n); }));
    UiActions::Register<BowPattern>("BowPattern", "unLockBow", &BowPattern::unLockBow);
    UiActions::Register<BowPattern>("BowPattern", "No", &BowPattern::No);
    UiActions::Register<BowPattern>("BowPattern", "Close", &BowPattern::Close);
    UiActions::Register<BowPattern>("BowPattern", "Play", &BowPattern::Play);

    // MapManager differs from its neighbours: this function adds its actions but no component
    // entry.
    UiActions::Register<MapManager>("MapManager", "OnBack", &MapManager::OnBack);
    UiActions::Register<MapManager>("MapManager", "OnSetting", &MapManager::OnSetting);
    UiActions::Register<MapManager>("MapManager", "OnShop", &MapManager::OnShop);
    // LevelMap and MapLevel are separate classes whose names swap the same two words, so check
    // that key and template argument agree when editing. Neither has actions here.
    ComponentRegistry::Register<LevelMap>("LevelMap");
    ComponentRegistry::Register<MapLevel>("MapLevel");
    ComponentRegistry::Register<MapDialog>("MapDialog");
    UiActions::Register<MapDialog>("MapDialog", "Next", &MapDialog::Next);
    UiActions::Register<MapDialog>("MapDialog", "Prev", &MapDialog::Prev);

    ComponentRegistry::Register<ShopDialog>("ShopDialog");
    UiActions::Register<ShopDialog>("ShopDialog", "WatchVideo", &ShopDialog::WatchVideo);
    UiActions::Register<ShopDialog>("ShopDialog", "OnClose", &ShopDialog::OnClose);

    // These two get a type name and no actions, so a file can place them on an object, but nothing
    // here lets a button call them by name.
    ComponentRegistry::Register<AdsController>("AdsController");
    ComponentRegistry::Register<AnalyticsController>("AnalyticsController");

    ComponentRegistry::Register<Loadingbar>("Loadingbar");
    // The unusual spelling is shared by key and method; a file that refers to this action has to
    // use it exactly.
    UiActions::Register<Loadingbar>("Loadingbar", "OnMouseUton", &Loadingbar::OnMouseUton);
}
