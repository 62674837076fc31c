#include "engine/prefs/Install.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace engine {
namespace {

// Ties the global store to the engine that opened it: when that engine goes, its file is closed,
// so the next engine (the next test) opens its own. Once a frame it retries the writes that met a
// lock or an error, briefly (PrefStore::kFrameWaitMs); closing retries them once more.
// Going to the background also stores what is pending, inside the event: the system may give
// the game no more time after it.
class PrefsLifetime : public System {
public:
    PrefsLifetime(Engine& engine, PrefStore* store) : engine_(engine), store_(store) {
        background_ = engine_.AddBackgroundListener([this] {
            if (PrefStore::GlobalIfOpen() == store_) store_->Flush(PrefStore::kShutdownWaitMs);
        });
    }
    void OnEndFrame() override {
        if (PrefStore::GlobalIfOpen() == store_) store_->Flush();
    }
    ~PrefsLifetime() override {
        engine_.RemoveBackgroundListener(background_);
        if (PrefStore::GlobalIfOpen() == store_) PrefStore::CloseGlobal();
    }

private:
    Engine& engine_;
    PrefStore* store_;
    int background_ = 0;
};

std::string DefaultPrefsPath() {
    char* dir = SDL_GetPrefPath("Quiverfall", "Quiverfall");
    if (!dir) {
        Log::Error(std::string("PlayerPrefs: no folder for preferences (") + SDL_GetError() + ")");
        return "";
    }
    std::string path = std::string(dir) + "prefs.sqlite";
    SDL_free(dir);
    return path;
}

}  // namespace

void InstallPrefs(Engine& engine, const EngineConfig& config) {
    const std::string path = config.prefsPath.empty() ? DefaultPrefsPath() : config.prefsPath;
    PrefStore* store = nullptr;
    if (path.empty()) {
        PrefStore::CloseGlobal();
        store = &PrefStore::Global();
    } else {
        store = &PrefStore::OpenGlobal(path);
        if (!store->inMemory()) Log::Info("PlayerPrefs: using " + path);
    }
    engine.AddSystem(std::make_unique<PrefsLifetime>(engine, store));
}

}  // namespace engine
