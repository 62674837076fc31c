#pragma once
// Rect checks for tests of what lies where on screen or canvas.
#include <string>

#include "engine/ui/UiRect.h"

namespace qf {

// r lies within box, edges allowed tol past it.
inline bool Inside(const engine::UiRect& r, const engine::UiRect& box, float tol = 0.5f) {
    return r.x >= box.x - tol && r.y >= box.y - tol && r.x + r.width <= box.x + box.width + tol &&
           r.y + r.height <= box.y + box.height + tol;
}
// The two share more than a sliver of tol in both directions.
inline bool Meet(const engine::UiRect& a, const engine::UiRect& b, float tol = 0.5f) {
    engine::UiRect i = a.Intersect(b);
    return i.width > tol && i.height > tol;
}
inline std::string Str(const engine::UiRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) +
           " x " + std::to_string(int(r.height)) + ")";
}

}  // namespace qf
