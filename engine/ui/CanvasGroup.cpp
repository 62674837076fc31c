/*
 * Ties the group's three settings to their serialised names.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine {

void CanvasGroup::fields(Fields& f) {
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
}

}  // namespace engine
