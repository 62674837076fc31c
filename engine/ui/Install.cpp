#include "engine/ui/Install.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/input/ScreenLocator.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// `tap NAME` and tests: the centre of an active widget's rect, laid out as of now.
std::optional<glm::vec2> LocateWidget(GameObject& obj) {
    Engine* e = Engine::Current();
    if (!e || !obj.activeInHierarchy() || obj.IsMarkedForDestroy()) return std::nullopt;
    RectTransform* rt = obj.GetComponent<RectTransform>();
    UiSystem* ui = e->GetSystem<UiSystem>();
    if (!rt || !ui) return std::nullopt;
    ui->LayoutNow(false);
    if (rt->layoutFrame() != ui->passCount() || !rt->canvas()) return std::nullopt;  // not under an active canvas
    return rt->ScreenCenter();
}
}  // namespace

void InstallUi(Engine& engine, const EngineConfig& config) {
    (void)config;
    if (!engine.GetSystem<UiSystem>()) engine.AddSystem(std::make_unique<UiSystem>());

    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<ScrollView>("ScrollView");

    // Registered on every install: the app clears the locator list before each boot, so a second
    // engine in one process (scene tests) gets it back.
    ScreenLocator::Register(10, LocateWidget);
}

}  // namespace engine
