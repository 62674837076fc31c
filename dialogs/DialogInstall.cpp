/*
 * Fills two registries with string keys: one maps a component name to a dialog class, the other
 * maps a component name plus an action name to a member function of that class. A button in a
 * template can then reach a method by text alone. The keys are independent of the C++ identifiers,
 * so renaming a method leaves its key as it was, and changing a key breaks the templates that use
 * it.
 */
#include "dialogs/DialogInstall.h"

#include "dialogs/DialogLoader.h"
#include "dialogs/ExitleveDialog.h"
#include "dialogs/GameOver.h"
#include "dialogs/GameWin.h"
#include "dialogs/LevelInfoDialog.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"

using engine::ComponentRegistry;
using engine::UiActions;

void InstallDialogs() {
    ComponentRegistry::Register<DialogLoader>("DialogLoader");

    ComponentRegistry::Register<GameWin>("GameWin");
    UiActions::Register<GameWin>("GameWin", "btn_Next", &GameWin::btn_Next);
    UiActions::Register<GameWin>("GameWin", "btn_Restart", &GameWin::btn_Restart);
    UiActions::Register<GameWin>("GameWin", "btn_BackAndClose", &GameWin::btn_BackAndClose);

    ComponentRegistry::Register<GameOver>("GameOver");
    UiActions::Register<GameOver>("GameOver", "GiveUp", &GameOver::GiveUp);
    UiActions::Register<GameOver>("GameOver", "BuyArrow", &GameOver::BuyArrow);
    UiActions::Register<GameOver>("GameOver", "Reward", &GameOver::Reward);

    // The action keys copy the spelling of the methods, mixed case included: "yes" beside "No".
    ComponentRegistry::Register<ExitleveDialog>("ExitleveDialog");
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "yes", &ExitleveDialog::yes);
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "No", &ExitleveDialog::No);
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "time", &ExitleveDialog::time);
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "arcade", &ExitleveDialog::arcade);
    UiActions::Register<ExitleveDialog>("ExitleveDialog", "close", &ExitleveDialog::close);

    ComponentRegistry::Register<LevelInfoDialog>("LevelInfoDialog");
    UiActions::Register<LevelInfoDialog>("LevelInfoDialog", "Play", &LevelInfoDialog::Play);
    UiActions::Register<LevelInfoDialog>("LevelInfoDialog", "Close", &LevelInfoDialog::Close);
}
