/*
 * Tracks hover and press from pointer events and shows them as a tint on one graphic. The pointer
 * handlers only set flags; the colour changes when RefreshState next runs. RefreshState also keeps
 * the group flag it was given, which OnDisable reuses.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::fields(Fields& f) {
    f("interactable", interactable);
    f("targetGraphic", targetGraphic);
    f("normalColor", normalColor);
    f("highlightedColor", highlightedColor);
    f("pressedColor", pressedColor);
    f("disabledColor", disabledColor);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // Cleared so that a widget enabled again does not come back pressed or hovered.
    pressed_ = hovered_ = false;
    RefreshState(groupInteractable_);
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at this object, so a group beside the widget counts too. One enabled group
    // that blocks is enough.
    for (Transform* t = &transform(); t; t = t->parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

void Selectable::OnPointerEnter(const PointerEvent&) { hovered_ = true; }
void Selectable::OnPointerExit(const PointerEvent&) { hovered_ = false; }
void Selectable::OnPointerDown(const PointerEvent&) { pressed_ = IsInteractable(); }
void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Selectable::RefreshState(bool groupInteractable) {
    groupInteractable_ = groupInteractable;
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();  // added after this component
    if (!targetGraphic) return;
    bool usable = interactable && groupInteractable;
    // Disabled beats pressed and pressed beats hovered.
    targetGraphic->tint = !usable ? disabledColor : pressed_ ? pressedColor : hovered_ ? highlightedColor : normalColor;
}

}  // namespace engine
