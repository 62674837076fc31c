/*
 * Moves particles on and puts frames on the screen through a backend that may be null. With a real
 * backend the constructor announces that captures are possible and makes the backend's textures
 * current; the destructor takes both back. OnRender draws, serves a waiting screenshot and swaps,
 * in that order, and DrawAndCapture does the same for a given path without touching the frame
 * counter.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/FirstFrame.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTrace.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderList.h"
#include "engine/render/ScreenshotQueue.h"

namespace engine {

RenderSystem::RenderSystem(Engine& engine, Window* window, std::unique_ptr<RenderBackend> backend)
    : engine_(engine), window_(window), backend_(std::move(backend)) {
    // The null backend leaves the current texture registry alone, here and in the destructor.
    bool gl = !backend_->IsNull();
    ScreenshotQueue::SetCaptureAvailable(gl);
    if (gl) TextureRegistry::SetCurrent(&backend_->Textures());
}

RenderSystem::~RenderSystem() {
    if (!backend_->IsNull()) TextureRegistry::SetCurrent(nullptr);
    ScreenshotQueue::SetCaptureAvailable(false);
}

void RenderSystem::OnAnimate(float dt) {
    // A copy: a system may be created or destroyed by game code reacting to nothing here, but
    // Advance itself never adds or removes systems.
    auto& all = RenderList<ParticleSystem>::All();
    for (size_t i = 0; i < all.size(); ++i) {
        ParticleSystem* p = all[i];
        if (!p->IsMarkedForDestroy() && p->isActiveAndEnabled()) p->Advance(dt);
    }
}

bool RenderSystem::RecreateContext() {
    if (backend_->IsNull() || !window_ || !window_->isOpen()) return false;
    // The window goes first: SDL makes a newly created context current, and the backend can only
    // build its objects on a current one.
    if (!window_->RecreateContext()) return false;
    if (!backend_->RestoreContext()) {
        Log::Error("Renderer: could not build the GPU objects again on the new context");
        return false;
    }
    Log::Info("Renderer: every GPU object built again on the new context");
    return true;
}

bool RenderSystem::DrawAndCapture(const std::string& path) {
    if (backend_->IsNull() || !window_ || !window_->isOpen()) return false;
    int w = window_->drawableWidth(), h = window_->drawableHeight();
    backend_->DrawFrame(w, h);
    std::vector<uint8_t> rgba;
    // Pixels are read before Swap, here and in OnRender, since the back buffer's contents are
    // undefined after it.
    bool ok = backend_->ReadPixels(w, h, rgba) && ScreenshotQueue::WritePng(path, w, h, rgba);
    window_->Swap();
    if (ok) Log::Info("Screenshot: wrote " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return ok;
}

void RenderSystem::OnRender() {
    // Leaving before Take keeps a requested screenshot queued until a frame is really drawn.
    if (!drawing_ || backend_->IsNull() || !window_ || !window_->isOpen()) return;
    int w = window_->drawableWidth(), h = window_->drawableHeight();
    backend_->DrawFrame(w, h);
    // Take empties the slot, so a capture that fails is logged and not tried again.
    if (auto path = ScreenshotQueue::Take()) {
        std::vector<uint8_t> rgba;
        if (backend_->ReadPixels(w, h, rgba) && ScreenshotQueue::WritePng(*path, w, h, rgba))
            Log::Info("Screenshot: wrote " + *path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
        else
            Log::Error("Screenshot: could not capture " + *path);
    }
    StartupTrace::Mark("render: drawn");
    window_->Swap();
    ++presented_;
    FirstFrame::Presented();
    StartupTrace::FramePresented();
}

}  // namespace engine
