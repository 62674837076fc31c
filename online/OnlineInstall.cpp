/*
 * Makes four component classes known to the registry by name and ties button action names to their
 * methods. Each class is registered just before its own actions, and nothing is created here.
 */
#include "online/OnlineInstall.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "online/OurAppDataManager.h"
#include "online/OurApps.h"
#include "online/PrivacyPolicyWebView.h"
#include "online/UpdateDialog.h"

using engine::ComponentRegistry;
using engine::UiActions;

void InstallOnline() {
    ComponentRegistry::Register<UpdateDialog>("UpdateDialog");
    // The class and action names are plain strings that the compiler does not check against the
    // method pointer, so renaming a method leaves its lookup name as it was.
    UiActions::Register<UpdateDialog>("UpdateDialog", "OnUpdatebtnUpdateDialog", &UpdateDialog::OnUpdatebtnUpdateDialog);
    UiActions::Register<UpdateDialog>("UpdateDialog", "OnlaterbtnUpdateDialog", &UpdateDialog::OnlaterbtnUpdateDialog);

    ComponentRegistry::Register<OurApps>("OurApps");
    UiActions::Register<OurApps>("OurApps", "Close", &OurApps::Close);

    ComponentRegistry::Register<OurAppDataManager>("OurAppDataManager");
    UiActions::Register<OurAppDataManager>("OurAppDataManager", "OpenApp", &OurAppDataManager::OpenApp);

    ComponentRegistry::Register<PrivacyPolicyWebView>("PrivacyPolicyWebView");
    UiActions::Register<PrivacyPolicyWebView>("PrivacyPolicyWebView", "back", &PrivacyPolicyWebView::back);
    UiActions::Register<PrivacyPolicyWebView>("PrivacyPolicyWebView", "close", &PrivacyPolicyWebView::close);
}
