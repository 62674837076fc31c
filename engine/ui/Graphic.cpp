/*
 * Finds the layout rect through the owning game object and serialises the settings that graphics
 * have in common.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKind.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return FindRectTransform(gameObject()); }

void Graphic::fields(Fields& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

}  // namespace engine
