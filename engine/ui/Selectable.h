#pragma once
// The shared part of widgets the player presses (Button, Slider): interactable, and the tints
// of the target graphic for each state. The tint multiplies the graphic's own colour, so a
// tweened fade keeps working while the button is highlighted.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // default: the Graphic on this object
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Serialised: "interactable", "targetGraphic", "normalColor", "highlightedColor",
    // "pressedColor", "disabledColor".
    void fields(Fields& f) override;
    void Awake() override;
    void OnDisable() override;

    // interactable, enabled, active, and no CanvasGroup above says otherwise.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    // Called by the layout pass: applies the tint of the current state; groupInteractable says
    // whether the CanvasGroups above allow interaction.
    void RefreshState(bool groupInteractable);

protected:
    bool pressed_ = false;
    bool hovered_ = false;
    bool groupInteractable_ = true;
};

}  // namespace engine
