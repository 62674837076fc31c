/*
 * Turns a click into the named calls and then the listeners, counting it first and stopping if a
 * call destroys the button.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiActions.h"

namespace engine {

void Button::fields(Fields& f) {
    Selectable::fields(f);
    f("onClick", onClickCalls);
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Click() {
    if (!IsInteractable()) return;
    ++clicks_;
    Ref<Component> self(this);
    // Copied, because a call may edit the list or destroy its owner during the loop.
    auto calls = onClickCalls;
    for (const std::string& c : calls) {
        UiActions::Run(c, gameObject());
        if (!self) return;  // a call destroyed the button's object
    }
    onClick.Invoke();
}

}  // namespace engine
