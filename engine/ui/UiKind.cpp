/*
 * Sorts components into bit masks so that callers can test a bit and static_cast instead of trying
 * dynamic_cast each time.
 */
#include "engine/ui/UiKind.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace engine {

uint8_t UiKindOf(const Component& c) {
    // Keyed by the type_info object's address: a type seen through two addresses just gets two
    // entries with the same answer.
    static std::unordered_map<const std::type_info*, uint8_t> cache;
    const std::type_info* ti = &typeid(c);
    auto it = cache.find(ti);
    if (it != cache.end()) return it->second;
    // The bits add up when several casts succeed: a type that is both a slider and a selectable
    // gets at least 16 | 32 = 48. Zero is cached as well, so types outside the UI also pay for the
    // casts only once.
    uint8_t k = 0;
    Component* p = const_cast<Component*>(&c);
    if (dynamic_cast<RectTransform*>(p)) k |= kUiRect;
    if (dynamic_cast<Graphic*>(p)) k |= kUiGraphic;
    if (dynamic_cast<CanvasGroup*>(p)) k |= kUiGroup;
    if (dynamic_cast<ScrollView*>(p)) k |= kUiScroll;
    if (dynamic_cast<Slider*>(p)) k |= kUiSlider;
    if (dynamic_cast<Selectable*>(p)) k |= kUiSelectable;
    if (dynamic_cast<PointerHandler*>(p)) k |= kUiPointerHandler;
    cache.emplace(ti, k);
    return k;
}

RectTransform* FindRectTransform(const GameObject& go) {
    // The kUiRect bit stands for a dynamic_cast that succeeded for this type, which is what
    // permits the static_cast.
    for (auto& c : go.components())
        if (!c->IsMarkedForDestroy() && (UiKindOf(*c) & kUiRect)) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

}  // namespace engine
