#pragma once
// A value between minValue and maxValue (0..1 unless set) chosen by pressing or dragging along
// the slider. fillRect stretches from the start to the value, handleRect sits at the value;
// the pointer is measured along the handle's parent rect (else the fill's parent, else the
// slider's own rect). onValueChanged runs when the player moves it or SetValue changes it;
// writing `value` directly only moves the visuals.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UiEvent<float> onValueChanged;
    std::vector<std::string> onValueChangedCalls;  // serialised as "onValueChanged"

    // Serialised: Selectable's fields, "value", "minValue", "maxValue", "wholeNumbers",
    // "direction" (0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom),
    // "fillRect", "handleRect", "onValueChanged".
    void fields(Fields& f) override;

    void SetValue(float v);              // clamps; notifies when it changed
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

    // Places fill and handle for the current value (the layout pass calls it before laying out
    // the slider's children).
    void UpdateVisuals();

private:
    float Clamp(float v) const;
    void SetFromPointer(glm::vec2 screen);
};

}  // namespace engine
