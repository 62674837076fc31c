/*
 * Loads the scene named by the dialog manager and shows its progress. Start hands the name to
 * LoadALevel, which stores the running operation in async; Update reads it every frame until the
 * dialog goes.
 */
#include "progression/Loadingbar.h"

#include <algorithm>
#include <cmath>

#include "dialogs/DialogLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/MapManager.h"
#include "progression/SceneList.h"

using namespace engine;

void Loadingbar::fields(Fields& f) {
    f("fullProgressBar", fullProgressBar);
    f("value", value);
}

void Loadingbar::Start() {
    std::string scene = DialogLoader::_instance ? DialogLoader::_instance->SceneName : std::string();
    if (scene.empty()) {
        Log::Error("Loading dialog opened with no scene to load");
        Destroy(&gameObject());
        return;
    }
    StartRoutine(LoadALevel(scene));
}

Routine Loadingbar::LoadALevel(std::string levelName) {
    Log::Info("Loading scene \"" + levelName + "\"");
    async = SceneManager::LoadSceneAsync(SceneList::PlayableScene(levelName));
    // A copy of its own, so this routine keeps watching its load even if another LoadALevel call
    // replaces async.
    std::shared_ptr<AsyncOperation> op = async;
    while (op && !op->isDone && !op->failed) co_await NextFrame();
    // Only a failed load removes the dialog here.
    if (op && op->failed) {
        Log::Error("Scene \"" + levelName + "\" could not be loaded");
        Destroy(&gameObject());
    }
}

void Loadingbar::Update() {
    if (!async) return;
    float fill = std::clamp(async->progress, 0.0f, 1.0f);
    if (fullProgressBar) fullProgressBar->fillAmount = fill;
    // Rounded down, so 0.996 shows 99 and 100 appears only when progress is complete.
    if (value) value->text = std::to_string(int(std::floor(fill * 100.0f)));
}

void Loadingbar::OnMouseUton() { StartRoutine(LoadALevel(std::to_string(MapManager::currentlevel))); }
