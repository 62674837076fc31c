#pragma once
// The render module in the frame. WindowSystem polls the window's events first in phase 1;
// RenderSystem advances particles after tweens and animation (phase 6) and draws, captures a
// requested screenshot and presents in phase 7. Without a window both run with the null backend.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Window.h"

namespace engine {

class WindowSystem : public System {
public:
    explicit WindowSystem(std::unique_ptr<Window> window) : window_(std::move(window)) {}
    void OnInput() override {
        if (window_) window_->PollEvents();
    }
    int order() const override { return -1000; }
    Window* window() const { return window_.get(); }

private:
    std::unique_ptr<Window> window_;
};

class RenderSystem : public System {
public:
    RenderSystem(Engine& engine, Window* window, std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    void OnAnimate(float dt) override;
    void OnRender() override;
    int order() const override { return 1000; }

    RenderBackend& backend() { return *backend_; }
    Window* window() const { return window_; }
    uint64_t framesPresented() const { return presented_; }
    // While off, frames run everything but the drawing: nothing is drawn or presented and a
    // requested screenshot waits for the next drawn frame. For runs that look at only a few of
    // their frames (layout checks stepping through seconds of tweens). On by default.
    void SetDrawing(bool on) { drawing_ = on; }
    // The phone's lost surface: the window drops its GL context and makes a new one, and the
    // renderer builds every program, buffer, texture and glyph atlas again from their sources.
    // False (logged) without a window or when the new context cannot draw.
    bool RecreateContext();
    // Draws the scene as it stands (no frame runs, nothing moves) and writes it as a PNG.
    bool DrawAndCapture(const std::string& path);
    bool drawing() const { return drawing_; }

private:
    Engine& engine_;
    Window* window_;
    std::unique_ptr<RenderBackend> backend_;
    uint64_t presented_ = 0;
    bool drawing_ = true;
};

}  // namespace engine
