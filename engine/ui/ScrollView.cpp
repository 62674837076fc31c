/*
 * Scrolls by writing the content's anchoredPosition, which the next layout pass turns into a place
 * on screen. Dragging derives it from the pointer and measures a velocity; after the release,
 * Update coasts on that velocity, springs back or clamps. Bounds supplies the content and view
 * rects, and Offset the correction needed when an end is passed. Position changes go through
 * SetContentPosition, which notifies listeners.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollView::fields(Fields& f) {
    f("content", content);
    f("viewport", viewport);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f("movementType", movementType);
    f("elasticity", elasticity);
    f("inertia", inertia);
    f("decelerationRate", decelerationRate);
}

RectTransform* ScrollView::viewRect() const { return viewport ? viewport : GetComponent<RectTransform>(); }

void ScrollView::OnDisable() {
    // Update does nothing while dragging_ is set, so a drag cut off by disabling must not leave it
    // on.
    dragging_ = false;
    velocity_ = springVelocity_ = glm::vec2(0);
}

// Gives both rects in the space of the content's parent, whose own rect, as of its last layout,
// serves as the view. False means there is no content or its parent has no RectTransform.
bool ScrollView::Bounds(glm::vec2 ap, UiRect& cb, UiRect& vb) const {
    if (!content) return false;
    Transform* parentT = content->transform().parent();
    RectTransform* space = parentT ? parentT->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!space) return false;
    // The content's rect in its parent's space, computed from its fields (so it is right even
    // before the next layout pass has placed it).
    UiRect pr = space->rect();
    glm::vec2 aMin = pr.min() + content->anchorMin * pr.size();
    glm::vec2 aMax = pr.min() + content->anchorMax * pr.size();
    glm::vec2 size = (aMax - aMin + content->sizeDelta) * glm::vec2(content->transform().localScale());
    glm::vec2 pivotPos = aMin + (aMax - aMin) * content->pivot + ap;
    glm::vec2 lo = pivotPos - content->pivot * size;
    cb = {lo.x, lo.y, size.x, size.y};
    vb = pr;
    // Content smaller than the view is treated as view-sized around its pivot (it rests there).
    for (int a = 0; a < 2; ++a) {
        float excess = vb.size()[a] - cb.size()[a];
        if (excess > 0) {
            float& pos = a == 0 ? cb.x : cb.y;
            float& len = a == 0 ? cb.width : cb.height;
            // Content 200 high in a view of 300 with pivot 1 grows downwards by 100, so its top
            // edge stays put.
            pos -= excess * content->pivot[a];
            len += excess;
        }
    }
    return true;
}

glm::vec2 ScrollView::Offset(glm::vec2 ap) const {
    UiRect cb, vb;
    glm::vec2 off(0);
    if (movementType == MovementType::Unrestricted || !Bounds(ap, cb, vb)) return off;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        // Bounds makes the content at least as long as the view, so only one end can show a gap. A
        // view minimum of -150 and a content minimum of -130 give -20.
        if (cb.min()[a] > vb.min()[a]) off[a] = vb.min()[a] - cb.min()[a];
        else if (cb.max()[a] < vb.max()[a]) off[a] = vb.max()[a] - cb.max()[a];
    }
    return off;
}

float ScrollView::RubberDelta(float overStretch, float viewSize) const {
    if (viewSize <= 0) return 0;
    // Shortens a pull past the end, keeping its sign and staying below viewSize: 100 in a view of
    // 300 shows as about 46.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

void ScrollView::SetContentPosition(glm::vec2 ap) {
    if (!content) return;
    if (!horizontal) ap.x = content->anchoredPosition.x;
    if (!vertical) ap.y = content->anchoredPosition.y;
    // An unchanged position raises no event, as when the only movement was along a disabled axis.
    if (ap == content->anchoredPosition) return;
    content->anchoredPosition = ap;
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
    RectTransform* view = viewRect();
    if (!content || !view || !isActiveAndEnabled()) return;
    // Measured from where the press went down, so the content stays under the finger even
    // though the drag only starts once the pointer has moved past the threshold.
    glm::vec2 local;
    // On failure no drag begins, and OnDrag then ignores the moves that follow.
    if (!view->ScreenToLocal(e.pressPosition, local)) return;
    dragging_ = true;
    velocity_ = springVelocity_ = glm::vec2(0);
    dragStartPointer_ = local;
    dragStartContent_ = content->anchoredPosition;
    prevPosition_ = content->anchoredPosition;
    lastDragTime_ = Time::realtimeSinceStartup();
}

void ScrollView::OnDrag(const PointerEvent& e) {
    RectTransform* view = viewRect();
    if (!dragging_ || !content || !view) return;
    glm::vec2 local;
    if (!view->ScreenToLocal(e.position, local)) return;
    // Worked out from the start of the drag, not from the previous event, so clamping and rubber
    // banding do not accumulate.
    glm::vec2 pos = dragStartContent_ + (local - dragStartPointer_);
    glm::vec2 off = Offset(pos);
    if (movementType == MovementType::Clamped) {
        pos += off;
    } else if (movementType == MovementType::Elastic) {
        UiRect vb = view->rect();
        for (int a = 0; a < 2; ++a)
            if (off[a] != 0) pos[a] = pos[a] + off[a] - RubberDelta(off[a], vb.size()[a]);
    }
    if (!horizontal) pos.x = content->anchoredPosition.x;
    if (!vertical) pos.y = content->anchoredPosition.y;
    // Velocity from the drag, smoothed, in canvas units per second of game time.
    float dt = Time::unscaledDeltaTime();
    if (dt > 0) {
        glm::vec2 v = (pos - content->anchoredPosition) / dt;
        // At dt 0.02 the new sample has a weight of 0.2; from dt 0.1 upwards it replaces the old
        // velocity.
        velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10.0f));
    }
    // Has to come after the velocity step, which reads the previous anchoredPosition.
    SetContentPosition(pos);
}

// velocity_ is kept, so that Update can coast on it.
void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollView::Update() {
    if (!content || dragging_) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    glm::vec2 pos = content->anchoredPosition;
    glm::vec2 off = Offset(pos);
    bool moved = false;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        if (movementType == MovementType::Elastic && off[a] != 0) {
            // Spring back to the end over `elasticity` seconds (critically damped).
            float target = pos[a] + off[a];
            float omega = 2.0f / std::max(elasticity, 1e-3f);
            float x = pos[a] - target;
            // Approximates e to the power of -omega * dt. Elasticity 0.1 gives omega 20, and at dt
            // 0.02 the factor is about 0.67; content at rest 100 past its end then moves to about
            // 94.
            float exp = 1.0f / (1.0f + omega * dt + 0.48f * omega * omega * dt * dt + 0.235f * omega * omega * omega * dt * dt * dt);
            float temp = (springVelocity_[a] + omega * x) * dt;
            springVelocity_[a] = (springVelocity_[a] - omega * temp) * exp;
            float nx = target + (x + temp) * exp;
            // The spring only approaches its target, so the last hundredth of a unit is snapped to
            // bring it to rest.
            if (std::fabs(nx - target) < 0.01f) nx = target, springVelocity_[a] = 0;
            pos[a] = nx;
            velocity_[a] = 0;
            moved = true;
        } else if (inertia && velocity_[a] != 0) {
            // decelerationRate is the share of speed left after one second, whatever the frame
            // rate: 0.25 with dt 0.5 halves the velocity.
            velocity_[a] *= std::pow(decelerationRate, dt);
            if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0;
            pos[a] += velocity_[a] * dt;
            moved = true;
        } else if (!inertia) {
            velocity_[a] = 0;
        }
    }
    if (movementType == MovementType::Clamped) {
        // Measured afresh because coasting may have carried pos past an end since the first Offset
        // call.
        glm::vec2 o = Offset(pos);
        for (int a = 0; a < 2; ++a)
            if (o[a] != 0) velocity_[a] = 0;
        pos += o;
    }
    if (moved || pos != content->anchoredPosition) SetContentPosition(pos);
}

glm::vec2 ScrollView::normalizedPosition() const {
    UiRect cb, vb;
    glm::vec2 n(0);
    if (!content || !Bounds(content->anchoredPosition, cb, vb)) return n;
    for (int a = 0; a < 2; ++a) {
        float hidden = cb.size()[a] - vb.size()[a];
        if (hidden <= 0.0001f) {
            // Nothing is hidden, so there is no range to divide by; the answer is one end or the
            // other.
            n[a] = vb.min()[a] > cb.min()[a] + 0.0001f ? 1.0f : 0.0f;
        } else {
            // 0 means the left or bottom edges meet, 1 the right or top ones: with 200 hidden and
            // the content starting 50 before the view, the result is 0.25.
            n[a] = (vb.min()[a] - cb.min()[a]) / hidden;
        }
    }
    return n;
}

void ScrollView::SetNormalizedPosition(glm::vec2 p) {
    UiRect cb, vb;
    if (!content || !Bounds(content->anchoredPosition, cb, vb)) return;
    glm::vec2 ap = content->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
        float hidden = cb.size()[a] - vb.size()[a];
        if (hidden <= 0) continue;
        // Reverses normalizedPosition: a view minimum of -150, 200 hidden and p 0.25 put the
        // content's start at -200. p is not clamped, so values outside 0..1 go past the ends.
        float wantMin = vb.min()[a] - p[a] * hidden;
        ap[a] += wantMin - cb.min()[a];
    }
    // Leftover coasting would otherwise carry the content away from the requested place.
    velocity_ = glm::vec2(0);
    SetContentPosition(ap);
}

// The other axis is read and passed back in, so it keeps its place.
void ScrollView::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollView::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

}  // namespace engine
