/*
 * Turns anchors, pivot, sizeDelta and anchoredPosition into a rect and two matrices, then answers
 * corner, bounds and hit queries from those cached results. Layout needs the parent's rect and
 * matrix, so a parent is placed before its children, starting from LayoutAsCanvasRoot. Edits to
 * the public fields reach the queries only at the next layout. Layout also settles whether the
 * Transform or anchoredPosition moved since the previous pass.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
glm::vec2 Apply(const glm::mat4& m, glm::vec2 p) {
    glm::vec4 r = m * glm::vec4(p.x, p.y, 0.0f, 1.0f);
    return {r.x, r.y};
}
}  // namespace

void RectTransform::fields(Fields& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
    f("safeArea", safeArea);
}

// Takes both positions as already seen, so unless one changes before the first layout, that pass
// places the Transform from anchoredPosition.
void RectTransform::Awake() {
    lastLocal_ = glm::vec2(transform().localPosition());
    lastAnchored_ = anchoredPosition;
    synced_ = true;
}

void RectTransform::GetCanvasCorners(glm::vec2 out[4]) const {
    glm::vec2 lo = rect_.min(), hi = rect_.max();
    out[0] = Apply(toCanvas_, {lo.x, lo.y});
    out[1] = Apply(toCanvas_, {hi.x, lo.y});
    out[2] = Apply(toCanvas_, {hi.x, hi.y});
    out[3] = Apply(toCanvas_, {lo.x, hi.y});
}

// The order follows the rect's own axes: after a half turn, out[0] is the top-right corner on
// screen.
void RectTransform::GetWorldCorners(glm::vec2 out[4]) const {
    glm::vec2 lo = rect_.min(), hi = rect_.max();
    out[0] = Apply(toScreen_, {lo.x, lo.y});
    out[1] = Apply(toScreen_, {hi.x, lo.y});
    out[2] = Apply(toScreen_, {hi.x, hi.y});
    out[3] = Apply(toScreen_, {lo.x, hi.y});
}

glm::vec2 RectTransform::ScreenCenter() const { return Apply(toScreen_, rect_.center()); }

// Grows with rotation: a 100x100 pixel square turned 45 degrees has bounds about 141 wide.
UiRect RectTransform::ScreenBounds() const {
    glm::vec2 c[4];
    GetWorldCorners(c);
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return UiRect::FromMinMax(lo, hi);
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
    // The 2D part of the matrix: columns 0 and 1 (x and y axes) and the translation.
    float a = toScreen_[0][0], b = toScreen_[0][1], c = toScreen_[1][0], d = toScreen_[1][1];
    // Inverts the 2x2 part by its determinant; one near zero means the rect is flat on screen, and
    // local is then left unwritten.
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-9f) return false;
    glm::vec2 p = screen - glm::vec2(toScreen_[3][0], toScreen_[3][1]);
    local = {(d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    // The order matters: local has no value unless ScreenToLocal succeeds.
    return ScreenToLocal(screen, local) && rect_.Contains(local);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    // Inverse of the size formula in Layout: parent 400, anchors 0.25 to 0.75 and size 150 give
    // 150 - 200 = -50. parentSize_ is from the last layout, so stretched anchors need one to have
    // run.
    sizeDelta[axis] = size - parentSize_[axis] * (anchorMax[axis] - anchorMin[axis]);
}

namespace {
// The part of the parent's rect (in its own space) that lies in the canvas's safe rect.
UiRect SafePart(const UiRect& parentRect, const glm::mat4& parentToCanvas, const Canvas& canvas) {
    float det = parentToCanvas[0][0] * parentToCanvas[1][1] - parentToCanvas[0][1] * parentToCanvas[1][0];
    if (std::fabs(det) < 1e-9f || parentRect.width <= 0 || parentRect.height <= 0) return parentRect;
    glm::vec2 a = Apply(parentToCanvas, parentRect.min()), b = Apply(parentToCanvas, parentRect.max());
    UiRect inCanvas = UiRect::FromMinMax(glm::min(a, b), glm::max(a, b));
    UiRect safe = inCanvas.Intersect(canvas.safeRect());
    // With no overlap the whole parent is used, so the anchors never span an empty rect.
    if (safe.width <= 0 || safe.height <= 0) return parentRect;
    glm::mat4 back = glm::inverse(parentToCanvas);
    // min/max again, because a mirrored parent swaps the corners.
    glm::vec2 c = Apply(back, safe.min()), d = Apply(back, safe.max());
    return UiRect::FromMinMax(glm::min(c, d), glm::max(c, d));
}
}  // namespace

void RectTransform::Layout(const UiRect& fullParentRect, const glm::mat4& parentToCanvas,
                           const glm::mat4& canvasToScreen, Canvas* canvas, uint64_t frame) {
    if (!synced_) Awake();
    const UiRect parentRect = safeArea && canvas ? SafePart(fullParentRect, parentToCanvas, *canvas) : fullParentRect;
    glm::vec2 psize = parentRect.size();
    parentSize_ = psize;
    glm::vec2 aMin = parentRect.min() + anchorMin * psize;
    glm::vec2 aMax = parentRect.min() + anchorMax * psize;
    glm::vec2 size = aMax - aMin + sizeDelta;
    // On one axis, a parent spanning -100 to 100 with anchors and pivot at 1 gives ref 100;
    // anchoredPosition -10 then puts the pivot at 90.
    glm::vec2 ref = aMin + (aMax - aMin) * pivot;

    Transform& t = transform();
    glm::vec3 local = t.localPosition();
    glm::vec2 lxy(local);
    // Whoever changed since the last pass wins; anchoredPosition when both did.
    if (anchoredPosition == lastAnchored_ && lxy != lastLocal_) anchoredPosition = lxy - ref;
    glm::vec2 placed = ref + anchoredPosition;
    if (placed != lxy) t.SetLocalPosition({placed.x, placed.y, local.z});
    lastLocal_ = placed;
    lastAnchored_ = anchoredPosition;

    // The pivot is the origin of this space, so the rotation and scale below act about it.
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(placed, 0.0f)) * glm::mat4_cast(t.localRotation()) *
                  glm::scale(glm::mat4(1.0f), t.localScale());
    toCanvas_ = parentToCanvas * m;
    toScreen_ = canvasToScreen * toCanvas_;
    canvas_ = canvas;
    layoutFrame_ = frame;
}

void RectTransform::LayoutAsCanvasRoot(glm::vec2 canvasSize, const glm::mat4& canvasToScreen, Canvas* canvas,
                                       uint64_t frame) {
    if (!synced_) Awake();
    anchorMin = anchorMax = glm::vec2(0.0f);
    pivot = glm::vec2(0.5f);
    sizeDelta = canvasSize;
    // Measured from the canvas's lower-left corner, while rect_ and the identity toCanvas_ put the
    // origin at its centre. The Transform is neither read nor moved here.
    anchoredPosition = canvasSize * 0.5f;
    lastAnchored_ = anchoredPosition;
    parentSize_ = canvasSize;
    rect_ = {-canvasSize.x * 0.5f, -canvasSize.y * 0.5f, canvasSize.x, canvasSize.y};
    toCanvas_ = glm::mat4(1.0f);
    toScreen_ = canvasToScreen;
    canvas_ = canvas;
    layoutFrame_ = frame;
}

}  // namespace engine
