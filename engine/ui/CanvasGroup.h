#pragma once
// Fades, disables or lets the pointer through a whole subtree: alpha multiplies every graphic
// below; interactable = false makes buttons and sliders below ignore presses; blocksRaycasts =
// false lets the pointer pass through the subtree as if it were not there.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Serialised: "alpha", "interactable", "blocksRaycasts".
    void fields(Fields& f) override;
};

}  // namespace engine
