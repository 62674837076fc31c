#pragma once
// What a component is to the layout pass, found without a dynamic_cast per component per frame:
// the answer is cached per dynamic type.
#include <cstdint>

namespace engine {

class Component;
class GameObject;
class RectTransform;

enum UiKindBits : uint8_t {
    kUiRect = 1,
    kUiGraphic = 2,
    kUiGroup = 4,
    kUiScroll = 8,
    kUiSlider = 16,
    kUiSelectable = 32,
    kUiPointerHandler = 64,
};

uint8_t UiKindOf(const Component& c);
// The RectTransform of an object (first one, not marked for destruction), or null.
RectTransform* FindRectTransform(const GameObject& go);

}  // namespace engine
