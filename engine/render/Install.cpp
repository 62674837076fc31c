#include "engine/render/Install.h"

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTrace.h"
#include "engine/input/ScreenLocator.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlTextures.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenAnchor.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {
namespace {

void RegisterTypesOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<RenderSettings>("RenderSettings");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<ScreenAnchor>("ScreenAnchor");
}

// Scene objects are found on screen through the main camera (UI widgets ask first). Registered
// on every install: the app clears the locator list before each boot.
void RegisterLocator() {
    ScreenLocator::Register(100, [](GameObject& obj) -> std::optional<glm::vec2> {
        // Looked up on each query, so a change of main camera is followed and having none simply
        // gives no position.
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        glm::vec3 p = cam->WorldToScreenPoint(obj.transform().position());
        // An object with no positive depth gets no position, since projecting a point behind the
        // camera would give a misleading one.
        if (p.z <= 0) return std::nullopt;
        return glm::vec2(p.x, p.y);
    });
}

// Linked programs are kept beside the preference store, in a folder named after its file
// ("/data/prefs.sqlite" -> "/data/prefs.programs/"), so two stores in one folder (test runs in
// /tmp) keep their own and a run writes nowhere but beside its own store. Without a store path
// the game's per-user data folder holds them in "programs/"; a store in memory keeps none.
std::string ProgramFolder(const EngineConfig& config) {
    if (config.prefsPath == ":memory:") return "";
    if (!config.prefsPath.empty()) return std::filesystem::path(config.prefsPath).replace_extension(".programs").string();
    char* pref = SDL_GetPrefPath("Quiverfall", "Quiverfall");
    if (!pref) return "";
    std::string dir = pref;
    SDL_free(pref);
    return (std::filesystem::path(dir) / "programs").string();
}

}  // namespace

void InstallRender(Engine& engine, const EngineConfig& config) {
    RegisterTypesOnce();
    RegisterLocator();
    GlTextures::SetResourceRoot(config.resourceDir);
    engine.safeArea = config.safeArea;
    if (config.dpi > 0) engine.dpi = config.dpi;

    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> gl;
    if (!config.headless) {
        window = std::make_unique<Window>();
        if (window->Open(engine, config)) {
            GlProgram::SetBinaryFolder(ProgramFolder(config));
            gl = std::make_unique<GlRenderer>();
            const bool ready = gl->Init();
            StartupTrace::Mark("renderer: init");
            if (ready) {
                Log::Info("Renderer: OpenGL " + std::string(gl->samples() ? std::to_string(gl->samples()) + "x multisampled" : "without multisampling"));
            } else {
                gl.reset();
                window.reset();
            }
        } else {
            window.reset();
        }
        if (!gl) Log::Warning("Renderer: no window or OpenGL 3.3 context could be made; running headless");
        else {
            GlRenderer* renderer = gl.get();
            window->SetContextLostListener([renderer] { renderer->ForgetGpuObjects(); });
        }
    }
    Window* raw = window.get();
    engine.AddSystem(std::make_unique<WindowSystem>(std::move(window)));
    if (gl) {
        engine.headless = false;
        engine.AddSystem(std::make_unique<RenderSystem>(engine, raw, std::move(gl)));
    } else {
        engine.headless = true;
        engine.screenWidth = 1280;
        engine.screenHeight = 720;
        engine.AddSystem(std::make_unique<RenderSystem>(engine, nullptr, std::make_unique<NullBackend>()));
    }
}

}  // namespace engine
