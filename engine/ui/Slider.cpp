/*
 * Maps pointer positions and plain numbers to a value in range, then shows that value through the
 * anchors of the fill and handle. A press or drag becomes a fraction of the track, and SetValue
 * then clamps, stores, moves the visuals and notifies, in that order. UpdateVisuals clamps again,
 * which brings direct writes to the field into range.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"

namespace engine {

void Slider::fields(Fields& f) {
    Selectable::fields(f);
    f("value", value);
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("wholeNumbers", wholeNumbers);
    f("direction", direction);
    f("fillRect", fillRect);
    f("handleRect", handleRect);
    f("onValueChanged", onValueChangedCalls);
}

float Slider::Clamp(float v) const {
    // Sorted because std::clamp needs lo <= hi, while minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A reversed range works: from 10 to 0, value 2.5 gives -7.5
    // / -10 = 0.75.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) { value = Clamp(v); }

void Slider::SetValue(float v) {
    float nv = Clamp(v);
    // Compared after clamping, so dragging on past an end or within one whole step notifies
    // nobody.
    if (nv == value) return;
    value = nv;
    UpdateVisuals();
    // A call may destroy this slider, so self is checked after each one, and the loop runs over a
    // copy of the list rather than the member.
    Ref<Component> self(this);
    auto calls = onValueChangedCalls;
    for (const std::string& c : calls) {
        UiActions::Run(c, gameObject());
        if (!self) return;
    }
    onValueChanged.Invoke(value);
}

void Slider::SetFromPointer(glm::vec2 screen) {
    RectTransform* area = nullptr;
    if (handleRect) area = handleRect->transform().parent() ? handleRect->transform().parent()->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!area && fillRect && fillRect->transform().parent())
        area = fillRect->transform().parent()->gameObject().GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    glm::vec2 local;
    if (!area->ScreenToLocal(screen, local)) return;
    UiRect r = area->rect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    float len = vertical ? r.height : r.width;
    if (len <= 0) return;
    // With r.x = -50 and a width of 200, local.x = 30 gives 0.4, which becomes 0.6 when the
    // direction is reversed.
    float t = std::clamp(vertical ? (local.y - r.y) / len : (local.x - r.x) / len, 0.0f, 1.0f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::UpdateVisuals() {
    value = Clamp(value);
    float t = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (fillRect) {
        glm::vec2 lo = fillRect->anchorMin, hi = fillRect->anchorMax;
        // Only the slider's own axis is written. Reversed with t = 0.25, the fill spans 0.75 to 1
        // and the handle sits at 0.75.
        lo[axis] = reversed ? 1 - t : 0;
        hi[axis] = reversed ? 1 : t;
        fillRect->anchorMin = lo;
        fillRect->anchorMax = hi;
    }
    if (handleRect) {
        glm::vec2 lo = handleRect->anchorMin, hi = handleRect->anchorMax;
        lo[axis] = hi[axis] = reversed ? 1 - t : t;
        handleRect->anchorMin = lo;
        handleRect->anchorMax = hi;
    }
}

}  // namespace engine
