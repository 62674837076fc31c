/*
 * Registers two components and five button actions by name; scene data that uses those names
 * depends on this having run first. The action "nextStep" binds the method with the small n, not
 * NextStep(), which the arrow calls after a hit.
 */
#include "practice/PracticeInstall.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "practice/Practice.h"
#include "practice/Practice_Arrow.h"

using engine::ComponentRegistry;
using engine::UiActions;

void InstallPractice() {
    ComponentRegistry::Register<Practice>("Practice");
    ComponentRegistry::Register<Practice_Arrow>("Practice_Arrow");
    UiActions::Register<Practice>("Practice", "nextStep", &Practice::nextStep);
    UiActions::Register<Practice>("Practice", "OnPause", &Practice::OnPause);
    UiActions::Register<Practice>("Practice", "close", &Practice::close);
    UiActions::Register<Practice>("Practice", "home", &Practice::home);
    UiActions::Register<Practice>("Practice", "RePlay", &Practice::RePlay);
}
