#pragma once
// A viewport onto a larger content rect, dragged by the pointer, with inertia after release and
// the ends held (Clamped) or springing back (Elastic). The usual tree is
//   ScrollView (this, with an Image to catch presses) > viewport > content > items…
// content must be a child of viewport (without viewport: of the scroll view itself). The viewport
// clips what is drawn and what the pointer can hit. Positions are content.anchoredPosition.
//
// normalizedPosition: x 0 = left end shown, 1 = right end; y 0 = bottom end, 1 = top end.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollView : public Component, public PointerHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float elasticity = 0.1f;        // seconds to spring back (Elastic)
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    UiEvent<glm::vec2> onValueChanged;  // normalizedPosition, whenever the content moves

    // Serialised: "content", "viewport", "horizontal", "vertical", "movementType" (0
    // unrestricted, 1 elastic, 2 clamped), "elasticity", "inertia", "decelerationRate".
    void fields(Fields& f) override;
    void Update() override;
    void OnDisable() override;

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    glm::vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = glm::vec2(0); }
    bool dragging() const { return dragging_; }

    // The rect whose bounds clip the content (viewport, else this object's).
    RectTransform* viewRect() const;

    bool HandlesPress() const override { return false; }
    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

private:
    // Content and view bounds in the view's own space, with content at anchored position ap.
    bool Bounds(glm::vec2 ap, UiRect& contentB, UiRect& viewB) const;
    // How far content at ap must move to respect the ends (zero inside).
    glm::vec2 Offset(glm::vec2 ap) const;
    void SetContentPosition(glm::vec2 ap);
    float RubberDelta(float overStretch, float viewSize) const;

    bool dragging_ = false;
    glm::vec2 velocity_{0};
    glm::vec2 springVelocity_{0};
    glm::vec2 dragStartContent_{0};
    glm::vec2 dragStartPointer_{0};
    glm::vec2 prevPosition_{0};
    double lastDragTime_ = 0;
};

}  // namespace engine
