/*
 * Ties three component classes and two shop methods to the text names by which scene data can ask
 * for them.
 */
#include "services/ServicesInstall.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "services/AdsController.h"
#include "services/AnalyticsController.h"
#include "services/ShopDialog.h"

using engine::ComponentRegistry;
using engine::UiActions;

void InstallServices() {
    ComponentRegistry::Register<ShopDialog>("ShopDialog");
    // Only methods bound here can be reached by name; giveRewardCoin is left to C++ callers.
    UiActions::Register<ShopDialog>("ShopDialog", "WatchVideo", &ShopDialog::WatchVideo);
    UiActions::Register<ShopDialog>("ShopDialog", "OnClose", &ShopDialog::OnClose);

    ComponentRegistry::Register<AdsController>("AdsController");
    ComponentRegistry::Register<AnalyticsController>("AnalyticsController");
}
