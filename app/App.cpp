#include "app/App.h"

#include <SDL.h>

#include <chrono>

#include "app/GameInstall.h"
#include "engine/animation/Install.h"
#include "engine/audio/Install.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StartupTrace.h"
#include "engine/input/ScreenLocator.h"
#include "engine/net/Install.h"
#include "engine/physics/Install.h"
#include "engine/prefs/Install.h"
#include "engine/render/Install.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/resources/Install.h"
#include "engine/tween/Install.h"
#include "engine/ui/Install.h"
#include "audio/GameSounds.h"
#include "dialogs/DialogLoader.h"
#include "progression/SceneList.h"

namespace app {

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
    // Sounds still being made at the end of a short run finish first: their makers use statics
    // that the process's exit destroys.
    GameSounds::WaitForBackground();
    if (quitSignals_) quitSignals_->Attach(nullptr);
    backgroundWatch_.reset();
    engine_.reset();
    // Locators registered by the UI and the renderer point into systems that are gone now.
    engine::ScreenLocator::Clear();
    if (logFileOpen_) engine::Log::CloseFile();
}

bool App::Boot() {
    if (engine_) {
        error_ = "the game is already booted";
        return false;
    }
    if (engine::Engine::Current()) {
        error_ = "another engine is running in this process";
        engine::Log::Error("App: " + error_);
        return false;
    }
    logStart_ = engine::Log::LineCount();
    if (!options_.logPath.empty()) {
        if (!engine::Log::OpenFile(options_.logPath)) {
            error_ = "cannot write the log file '" + options_.logPath + "'";
            return false;
        }
        logFileOpen_ = true;
    }

    seed_ = options_.engine.seed;
    if (!options_.seedGiven && seed_ == 0)
        seed_ = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
    engine::Random::Seed(seed_);
    engine::EngineConfig config = options_.engine;
    config.seed = seed_;
    Options::SetCurrent(options_);

    // A player's launch: the game's sounds are made beside the boot and the first scene's load.
    // Headless runs (the tests) make each clip when it is first asked for.
    if (!config.headless) GameSounds::PrepareInBackground();
    engine::StartupTrace::Mark("boot: sounds started");
    engine_ = std::make_unique<engine::Engine>();
    engine_->headless = config.headless;
    engine::ScreenLocator::Clear();

    engine::InstallPrefs(*engine_, config);
    engine::StartupTrace::Mark("install prefs");
    engine::InstallResources(*engine_, config);
    engine::StartupTrace::Mark("install resources");
    engine::InstallTween(*engine_, config);
    engine::StartupTrace::Mark("install tween");
    engine::InstallPhysics(*engine_, config);
    engine::StartupTrace::Mark("install physics");
    engine::InstallRender(*engine_, config);
    engine::StartupTrace::Mark("install render");
    engine::InstallUi(*engine_, config);
    engine::StartupTrace::Mark("install ui");
    engine::InstallAudio(*engine_, config);
    engine::StartupTrace::Mark("install audio");
    engine::InstallAnimation(*engine_, config);
    engine::StartupTrace::Mark("install animation");
    engine::InstallNet(*engine_, config);
    engine::StartupTrace::Mark("install net");
    InstallGame(*engine_, config, options_);
    engine::StartupTrace::Mark("install game");
    backgroundWatch_ = std::make_unique<BackgroundWatch>(*engine_);
    return true;
}

void App::AttachQuitSignals(QuitSignals& signals) {
    quitSignals_ = &signals;
    signals.Attach(engine_.get());
}

bool App::LoadStartScene() {
    // A scene of the game's list that this build does not have yet ("Practice", say) opens the
    // nearest one it has, with a log line; any other name is loaded as given.
    if (engine_ && SceneList::Contains(options_.scene)) return LoadScene(SceneList::PlayableScene(options_.scene));
    return LoadScene(options_.scene);
}

bool App::LoadScene(const std::string& name) {
    if (!engine_) return false;
    if (engine_->scenes().LoadNow(name)) {
        engine::StartupTrace::Mark("scene loaded");
        return true;
    }
    error_ = "the scene \"" + name + "\" could not be loaded";
    engine::Log::Error("App: " + error_);
    return false;
}

bool App::interactive() const {
    return !options_.engine.headless && options_.script.empty() && options_.screenshot.empty() && options_.maxFrames == 0;
}

void App::ShowError(const std::string& text) {
    if (!interactive() || !engine_) return;
    auto* windows = engine_->GetSystem<engine::WindowSystem>();
    engine::Window* window = windows ? windows->window() : nullptr;
    if (!window || !window->isOpen()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quiverfall", text.c_str(), window->sdl());
}

}  // namespace app
