#pragma once
// Pointer events from the UI system to widgets. A component that wants them derives from
// PointerHandler besides Component (Button, Slider and ScrollView do; so can game components,
// e.g. a map node that remembers where a press began):
//
//   class MapLevel : public engine::Component, public engine::PointerHandler { ... };
//
// The press goes to the nearest handler with HandlesPress() on the pressed object or above it;
// drags to the nearest one with HandlesDrag(). A drag starts once the pointer has moved
// kDragThreshold pixels from where it went down; if the drag handler is not the press handler
// (a button inside a scroll view), the press handler gets OnPointerUp at that moment and no
// click. OnPointerClick follows OnPointerUp when the release lands on the handler it began on.
#include <glm/glm.hpp>

namespace engine {

class GameObject;

struct PointerEvent {
    glm::vec2 position{0};       // window pixels, bottom-left origin
    glm::vec2 pressPosition{0};  // where this press went down
    glm::vec2 delta{0};          // movement since the last event of this press
    GameObject* pressed = nullptr;  // the top-most graphic's object under the press
};

class PointerHandler {
public:
    static constexpr float kDragThreshold = 10.0f;  // pixels

    virtual ~PointerHandler() = default;
    virtual bool HandlesPress() const { return true; }
    virtual bool HandlesDrag() const { return false; }

    virtual void OnPointerEnter(const PointerEvent& e) { (void)e; }
    virtual void OnPointerExit(const PointerEvent& e) { (void)e; }
    virtual void OnPointerDown(const PointerEvent& e) { (void)e; }
    virtual void OnPointerUp(const PointerEvent& e) { (void)e; }
    virtual void OnPointerClick(const PointerEvent& e) { (void)e; }
    virtual void OnBeginDrag(const PointerEvent& e) { (void)e; }
    virtual void OnDrag(const PointerEvent& e) { (void)e; }
    virtual void OnEndDrag(const PointerEvent& e) { (void)e; }
};

}  // namespace engine
