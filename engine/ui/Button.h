#pragma once
// A pressable widget: a press and a release inside it fire onClick; a release outside, or a
// drag that a scroll view takes over, does not. While it is not interactable nothing fires.
//
// onClick holds the callbacks game code adds (`button->onClick.AddListener([this]{ ... })`);
// "onClick" in a template lists named calls ("Setting.close", see UiActions.h) that run first.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable {
public:
    UiEvent<> onClick;
    std::vector<std::string> onClickCalls;  // serialised as "onClick"

    // Serialised: Selectable's fields and "onClick".
    void fields(Fields& f) override;
    void OnPointerClick(const PointerEvent& e) override;

    // Fires the button as a tap would (does nothing while not interactable).
    void Click();
    // Clicks that fired since the button was created.
    int clickCount() const { return clicks_; }

private:
    int clicks_ = 0;
};

}  // namespace engine
