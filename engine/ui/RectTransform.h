#pragma once
// Where a UI object sits inside its parent's rectangle.
//
// The anchors (0..1 of the parent's rect) fix two points of the parent; sizeDelta is how much
// larger this rect is than the area between them, and anchoredPosition places this rect's pivot
// relative to the anchors' reference point (the pivot-weighted point between them). With
// anchorMin = anchorMax the rect has the fixed size sizeDelta; with (0,0)-(1,1) it stretches
// with the parent and sizeDelta (10, 10) makes it 10 units larger than the parent.
//
// Units are canvas units (the 1280x720 reference space, see Canvas). The GameObject's Transform
// keeps its part: local rotation and scale turn and scale the rect about its pivot, local z is
// kept for the game, and local x/y always equal the pivot's position in the parent's rect
// (relative to the parent's pivot). Moving the Transform (a tween, `SetLocalPosition`) moves
// anchoredPosition with it; setting anchoredPosition moves the Transform. The two are brought
// into agreement by each layout pass (UiSystem, every frame, or Canvas::ForceUpdateCanvases).
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    // Kept inside the screen's safe area: the anchors take the part of the parent's rect that lies
    // in the canvas's safe rect (Canvas::safeRect) instead of the whole of it, so a corner button
    // moves in from a notch while a backdrop beside it (without the flag) still covers the screen.
    // No change where the parent lies wholly inside the safe area. For parents that are not
    // rotated (the clip is taken on the parent's axis-aligned bounds).
    bool safeArea = false;

    // Serialised: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta", "safeArea".
    void fields(Fields& f) override;
    void Awake() override;

    // The rect in this object's own space (canvas units, origin at the pivot): x, y = lower-left.
    UiRect rect() const { return rect_; }
    // Corners in window pixels, bottom-left origin, in the order bottom-left, bottom-right,
    // top-right, top-left (the UiQuad order).
    void GetWorldCorners(glm::vec2 out[4]) const;
    // The same corners in canvas units (origin at the canvas centre).
    void GetCanvasCorners(glm::vec2 out[4]) const;
    // Centre of the rect in window pixels.
    glm::vec2 ScreenCenter() const;
    // Axis-aligned bounds of the world corners, window pixels.
    UiRect ScreenBounds() const;
    // A window pixel position in this rect's own space; false when the rect is degenerate.
    bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // Own space -> canvas units, own space -> window pixels (z dropped).
    const glm::mat4& canvasMatrix() const { return toCanvas_; }
    const glm::mat4& screenMatrix() const { return toScreen_; }
    // The root canvas of the last layout that placed this rect (null before the first one).
    Canvas* canvas() const { return canvas_; }
    // Engine frame number of the last layout that placed this rect (0: never laid out).
    uint64_t layoutFrame() const { return layoutFrame_; }

    // Sets sizeDelta so the rect has this size along one axis (0 = x, 1 = y) with its anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // --- Layout (UiSystem). parentRect is the parent's rect in the parent's own space.
    void Layout(const UiRect& parentRect, const glm::mat4& parentToCanvas, const glm::mat4& canvasToScreen,
                Canvas* canvas, uint64_t frame);
    // A canvas root: covers the whole canvas, centred on it.
    void LayoutAsCanvasRoot(glm::vec2 canvasSize, const glm::mat4& canvasToScreen, Canvas* canvas, uint64_t frame);

private:
    UiRect rect_;
    glm::mat4 toCanvas_{1.0f};
    glm::mat4 toScreen_{1.0f};
    Canvas* canvas_ = nullptr;
    uint64_t layoutFrame_ = 0;
    glm::vec2 parentSize_{0.0f};
    // What the last layout wrote, to tell who moved since: the Transform or anchoredPosition.
    glm::vec2 lastLocal_{0.0f};
    glm::vec2 lastAnchored_{0.0f};
    bool synced_ = false;
};

}  // namespace engine
