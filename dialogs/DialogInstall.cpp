#include "dialogs/DialogInstall.h"

#include "audio/Setting.h"
#include "dialogs/ExitleveDialog.h"
#include "dialogs/GameOver.h"
#include "dialogs/GameWin.h"
#include "dialogs/LevelInfoDialog.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "progression/BowPattern.h"
#include "progression/Loadingbar.h"
#include "services/ShopDialog.h"

using engine::ComponentRegistry;
using engine::UiActions;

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
    UiActions::Register<Setting>("Setting", "close", &Setting::close);
    UiActions::Register<Setting>("Setting", "Back", &Setting::Back);
    UiActions::Register<Setting>("Setting", "share", &Setting::share);
    UiActions::Register<Setting>("Setting", "rate", &Setting::rate);
    UiActions::Register<Setting>("Setting", "Feedback", &Setting::Feedback);

    ComponentRegistry::Register<BowPattern>("BowPattern");
    UiActions::Register<BowPattern>("BowPattern", "close", &BowPattern::close);

    ComponentRegistry::Register<ShopDialog>("ShopDialog");
    UiActions::Register<ShopDialog>("ShopDialog", "close", &ShopDialog::close);

    ComponentRegistry::Register<Loadingbar>("Loadingbar");
    UiActions::Register<Loadingbar>("Loadingbar", "OnMouseUton", &Loadingbar::OnMouseUton);
}
