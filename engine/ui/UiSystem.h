#pragma once
// The UI in the frame.
//
// Input phase (after the window has polled events): lays the canvases out, finds the top-most
// raycast-target graphic under the pointer and drives the widgets' pointer events. A press that
// lands on a widget belongs to the UI: Input::captured is set from that press until the frame
// its release is seen, so the game's Input::GetMouseButton* see nothing and the press never
// reaches the 3D scene. A press where no widget stands goes to the game untouched.
//
// Animate phase, after tweens and animation clips (order kOrder): lays every active canvas out
// again and fills DrawList2D::Frame() with the frame's quads in draw order (parents before
// children, earlier siblings below later ones, canvases by sortOrder). Headless runs do the
// same, so layout, hit tests and `tap NAME` behave as on screen.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class Graphic;
class PointerHandler;

class UiSystem : public System {
public:
    // Drops the glyph atlas and sprite textures while the renderer that holds them still exists
    // (the UI is installed after the renderer, so it goes first): the next engine starts clean.
    ~UiSystem() override;

    static constexpr int kOrder = 2000;  // after tweens, animation clips and particles
    int order() const override { return kOrder; }

    void OnInput() override;
    void OnAnimate(float dt) override;

    // One layout pass over every active canvas; with emit, refills DrawList2D::Frame().
    void LayoutNow(bool emit);
    // Number of layout passes so far (RectTransform::layoutFrame() tells the last pass it was in).
    uint64_t passCount() const { return pass_; }

    // The object of the top-most raycast-target graphic under a window pixel (last layout), or null.
    // A button or slider drawn smaller than a fingertip (kMinTouchDp on the screen's density) is
    // touched over a larger area around its centre (TouchBounds): a pixel there that lies on no
    // other button, only on a panel or backdrop below it, reaches the nearest such button. What is
    // drawn does not change.
    GameObject* Raycast(glm::vec2 screen) const;
    // The least a touch target measures on screen, in density-independent pixels (1/160 inch).
    static constexpr float kMinTouchDp = 48.0f;
    // A drawn rect grown about its centre to at least minPixels on each side.
    static UiRect TouchBounds(const UiRect& drawn, float minPixels);
    // The press being handled: the object it landed on, or null when no press belongs to the UI.
    GameObject* pressedObject() const;
    // True when the pointer was over a raycast target at the last input phase.
    bool pointerOverUi() const { return overUi_; }

private:
    struct State {
        float alpha = 1;
        bool blocks = true;
        bool interactable = true;
        bool clipped = false;
        UiRect clip;
    };
    struct HitEntry {
        Ref<Graphic> graphic;
        Ref<Component> rect;
        bool clipped = false;
        UiRect clip;
    };
    struct DrawEntry {
        Graphic* graphic;
        UiDrawContext ctx;
    };

    void Visit(GameObject& go, const UiRect& parentRect, const glm::mat4& parentToCanvas, State st, bool isRoot);
    Component* FindHandler(GameObject* from, bool drag) const;
    static PointerHandler* AsHandler(Component* c);
    void EndPress(const PointerEvent& ev, bool released, GameObject* hit);

    // Current pass.
    Canvas* canvas_ = nullptr;
    float scale_ = 1;
    glm::mat4 canvasToScreen_{1.0f};
    std::vector<const GameObject*> clipAt_;  // viewports of the scroll views met so far
    std::vector<Graphic*> graphicScratch_;
    std::vector<Canvas*> rootScratch_;    // per-node graphics, as a stack across the recursion
    std::vector<HitEntry> hits_;
    std::vector<DrawEntry> draws_;
    uint64_t pass_ = 0;

    // Pointer state.
    bool pressing_ = false;
    bool dragging_ = false;
    Ref<GameObject> pressedObject_;
    Ref<Component> pressHandler_;
    Ref<Component> dragHandler_;
    Ref<Component> hover_;
    glm::vec2 pressPos_{0};
    glm::vec2 lastPos_{0};
    glm::vec2 lastSeen_{-1e9f, -1e9f};
    bool overUi_ = false;
};

}  // namespace engine
