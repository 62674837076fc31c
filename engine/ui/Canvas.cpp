/*
 * Keeps one process-wide list of enabled canvases and turns a window size into a canvas scale by
 * either of two modes. Enabling adds a canvas to the list, while disabling or destroying it takes
 * it off again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::fields(Fields& f) {
    f("sortOrder", sortOrder);
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("screenMatchMode", screenMatchMode);
}

namespace {
std::vector<Canvas*>& EnabledList() {
    static std::vector<Canvas*> v;
    return v;
}
uint64_t g_nextSeq = 1;
}  // namespace

const std::vector<Canvas*>& Canvas::Enabled() { return EnabledList(); }

void Canvas::OnEnable() {
    // Numbered at the first enable only (0 means not yet), so disabling and re-enabling moves a
    // canvas to the end of the list but leaves its creationSeq alone.
    if (!seq_) seq_ = g_nextSeq++;
    auto& v = EnabledList();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

Canvas::~Canvas() { std::erase(EnabledList(), this); }

void Canvas::OnDisable() { std::erase(EnabledList(), this); }

float Canvas::ScaleFactor(float width, float height, glm::vec2 reference, float match) {
    if (width <= 0 || height <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    float lw = std::log(width / reference.x);
    float lh = std::log(height / reference.y);
    // Mixing logarithms gives a geometric mean: a 2560x720 window has ratios 2 and 1, so match 0.5
    // yields about 1.41, not 1.5.
    return std::exp(lw + (lh - lw) * match);
}

float Canvas::ExpandScaleFactor(float width, float height, glm::vec2 reference) {
    if (width <= 0 || height <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    return std::min(width / reference.x, height / reference.y);
}

float Canvas::ScaleFor(float width, float height) const {
    if (screenMatchMode == kExpand) return ExpandScaleFactor(width, height, referenceResolution);
    return ScaleFactor(width, height, referenceResolution, matchWidthOrHeight);
}

void Canvas::ForceUpdateCanvases() {
    Engine* e = Engine::Current();
    if (!e) return;
    if (UiSystem* ui = e->GetSystem<UiSystem>()) ui->LayoutNow(false);
}


}  // namespace engine
