/*
 * Lays out the canvases, works out what the pointer touches and drives the widgets' pointer
 * callbacks. A layout pass walks each root canvas from parent to child and records graphics in
 * draw order, in one list for drawing and one for hit tests; hit tests read theirs backwards to
 * meet the top-most first. Input runs a pass without producing quads, then updates hover, press
 * and drag from the hit; the animate phase runs another pass that fills the draw list. Handlers
 * are kept in Refs between frames and read again after callbacks, since a callback may remove
 * them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/UiKind.h"

namespace engine {

UiSystem::~UiSystem() {
    GlyphAtlas::Get().Reset();
    SpriteCache::Clear();
    FontLibrary::CloseAll();  // glyphs are keyed by font, so the atlas went first
}

// ---------------------------------------------------------------- layout

namespace {
// The engine's safe area as a rect of a canvas of this size and scale (origin at its centre).
UiRect SafeRect(const Engine& e, glm::vec2 size, float scale) {
    float w = float(std::max(1, e.screenWidth)), h = float(std::max(1, e.screenHeight));
    float lo[2], hi[2];
    e.safeArea.SafeCorners(w, h, lo, hi);
    // Shifts window pixels to the canvas's centred origin after dividing by the scale. On a canvas
    // 960 units wide at scale 2, a left edge at pixel 100 becomes -480 + 50 = -430.
    return UiRect::FromMinMax(-size * 0.5f + glm::vec2(lo[0], lo[1]) / scale,
                              -size * 0.5f + glm::vec2(hi[0], hi[1]) / scale);
}
}  // namespace

// Rebuilds the hit and draw records on every call, but touches the frame's draw list only with
// emit. Without a current engine it returns before counting a pass, and the old records stay.
void UiSystem::LayoutNow(bool emit) {
    Engine* e = Engine::Current();
    if (!e) return;
    ++pass_;
    hits_.clear();
    draws_.clear();
    clipAt_.clear();

    // Root canvases only: a canvas inside another canvas's tree is part of that tree.
    std::vector<Canvas*>& roots = rootScratch_;
    roots.clear();
    for (Canvas* c : Canvas::Enabled()) {
        if (c->IsMarkedForDestroy() || c->gameObject().IsMarkedForDestroy() || !c->isActiveAndEnabled()) continue;
        // Only an enabled canvas above makes this one nested; below a disabled canvas it is laid
        // out as a root of its own.
        bool nested = false;
        for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
            if (Canvas* p = t->gameObject().GetComponent<Canvas>(); p && p->enabled()) nested = true;
        if (!nested) roots.push_back(c);
    }
    // Lower sortOrder is visited first and so drawn underneath. Creation order settles ties, which
    // keeps overlapping canvases from depending on the order of the enabled list.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->creationSeq() < b->creationSeq();
    });

    float w = float(std::max(1, e->screenWidth)), h = float(std::max(1, e->screenHeight));
    for (Canvas* c : roots) {
        // Visit reads scale_, canvas_ and canvasToScreen_, so all three must be set for this
        // canvas before the walk. A 1920x1080 window at scale 1.5 gives a canvas of 1280x720
        // units.
        scale_ = c->ScaleFor(w, h);
        glm::vec2 size(w / scale_, h / scale_);
        c->SetLayout(scale_, size, SafeRect(*e, size, scale_));
        canvas_ = c;
        // Scales first, then moves the canvas centre to the window centre: at scale 1.5 in a
        // 1920x1080 window, canvas point (100, 50) lands on pixel (1110, 615).
        canvasToScreen_ = glm::translate(glm::mat4(1.0f), glm::vec3(w * 0.5f, h * 0.5f, 0.0f)) *
                          glm::scale(glm::mat4(1.0f), glm::vec3(scale_, scale_, 1.0f));
        if (RectTransform* rt = c->GetComponent<RectTransform>()) rt->LayoutAsCanvasRoot(size, canvasToScreen_, c, pass_);
        UiRect canvasRect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        State st;
        // The clip starts as the whole window so that the first viewport has something to
        // intersect with; it takes effect only once clipped is set.
        st.clip = {0, 0, w, h};
        Visit(c->gameObject(), canvasRect, glm::mat4(1.0f), st, true);
    }
    canvas_ = nullptr;

    if (!emit) return;
    DrawList2D& list = DrawList2D::Frame();
    list.Clear();
    // All Prepare calls finish before the first Populate, so anything shared that they change is
    // settled before quads are written.
    for (auto& d : draws_) d.graphic->Prepare(d.ctx);
    for (auto& d : draws_) d.graphic->Populate(d.ctx, list.quads);
}

// Takes the state by value, so what a node changes reaches its own subtree but not its siblings.
// An inactive or dying object ends the walk for its whole subtree. An object without a
// RectTransform hands its parent's rect and matrix on to its children.
void UiSystem::Visit(GameObject& go, const UiRect& parentRect, const glm::mat4& parentToCanvas, State st, bool isRoot) {
    if (!go.activeSelf() || go.IsMarkedForDestroy()) return;
    RectTransform* rt = FindRectTransform(go);
    UiRect myRect = parentRect;
    glm::mat4 myToCanvas = parentToCanvas;
    if (rt && !isRoot) {
        rt->Layout(parentRect, parentToCanvas, canvasToScreen_, canvas_, pass_);
        myRect = rt->rect();
        myToCanvas = rt->canvasMatrix();
    }

    // Graphics are gathered first and recorded after the loop, so a CanvasGroup listed after a
    // Graphic on the same object still affects it.
    const size_t mark = graphicScratch_.size();
    for (auto& up : go.components()) {
        Component* c = up.get();
        uint8_t kind = UiKindOf(*c);
        if (!kind || c->IsMarkedForDestroy() || !c->enabled()) continue;
        if (kind & kUiGroup) {
            auto* g = static_cast<CanvasGroup*>(c);
            // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. The two flags below can only
            // be turned off on the way down, never back on.
            st.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            st.blocks = st.blocks && g->blocksRaycasts;
            st.interactable = st.interactable && g->interactable;
        }
        // Only notes which object is the viewport; the clip narrows when the walk reaches that
        // object, which may be this one or one further down.
        if (kind & kUiScroll)
            if (RectTransform* v = static_cast<ScrollView*>(c)->viewRect()) clipAt_.push_back(&v->gameObject());
        if (kind & kUiGraphic) graphicScratch_.push_back(static_cast<Graphic*>(c));
        if (kind & kUiSlider) static_cast<Slider*>(c)->UpdateVisuals();
        if (kind & kUiSelectable) static_cast<Selectable*>(c)->RefreshState(st.interactable);
    }
    if (rt && std::find(clipAt_.begin(), clipAt_.end(), &go) != clipAt_.end()) {
        // Intersecting keeps a viewport inside another from showing anything beyond the outer one.
        // The clip covers the viewport's own graphics as well as its descendants.
        st.clip = st.clip.Intersect(rt->ScreenBounds());
        st.clipped = true;
    }
    if (rt) {
        for (size_t i = mark; i < graphicScratch_.size(); ++i) {
            Graphic* g = graphicScratch_[i];
            UiDrawContext ctx;
            ctx.rect = rt;
            ctx.scale = scale_;
            ctx.alpha = st.alpha;
            ctx.clipped = st.clipped;
            ctx.clipRect = {st.clip.x, st.clip.y, st.clip.width, st.clip.height};
            draws_.push_back({g, ctx});
            // A group that does not block raycasts leaves its graphics drawn but out of hit
            // testing.
            if (g->raycastTarget && st.blocks) hits_.push_back({g, rt, st.clipped, st.clip});
        }
    }
    // Must come before the recursion, so the scratch list holds nothing of this node while its
    // children use it.
    graphicScratch_.resize(mark);
    // Nothing in a layout pass changes the hierarchy, so the children are walked in place.
    const std::vector<Transform*>& kids = go.transform().children();
    for (size_t i = 0; i < kids.size(); ++i) Visit(kids[i]->gameObject(), myRect, myToCanvas, st, false);
}

// ---------------------------------------------------------------- hit testing

UiRect UiSystem::TouchBounds(const UiRect& drawn, float minPixels) {
    // Each side grows on its own and the centre stays put: x 100 and width 20 with a minimum of 48
    // become x 86 and width 48.
    UiRect r = drawn;
    if (r.width < minPixels) {
        r.x -= (minPixels - r.width) * 0.5f;
        r.width = minPixels;
    }
    if (r.height < minPixels) {
        r.y -= (minPixels - r.height) * 0.5f;
        r.height = minPixels;
    }
    return r;
}

namespace {
bool IsSelectable(const GameObject& go) {
    for (auto& up : go.components())
        if ((UiKindOf(*up) & kUiSelectable) && up->enabled() && !up->IsMarkedForDestroy()) return true;
    return false;
}
// How far a pixel lies from a rect (0 inside).
float DistanceTo(const UiRect& r, glm::vec2 p) {
    // At most one of the outer terms is positive on each axis. For a 10x10 rect at the origin,
    // pixel (13, 14) gives 3 and 4, so a distance of 5.
    float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.width)});
    float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.height)});
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

// Walks from the top-most graphic down and stops at the first exact hit, remembering on the way
// the nearest selectable whose enlarged area holds the pixel. That one wins if the exact hit has
// no press handler on it or its ancestors, or if there is no exact hit.
GameObject* UiSystem::Raycast(glm::vec2 p) const {
    Engine* e = Engine::Current();
    const float minTouch = e ? e->DpToPixels(kMinTouchDp) : kMinTouchDp;
    // The nearest button whose touch area, but not its drawing, holds the pixel, among those drawn
    // above the first exact hit.
    GameObject* near = nullptr;
    float nearDistance = 0;
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        Graphic* g = it->graphic.get();
        auto* rt = static_cast<RectTransform*>(it->rect.get());
        // The records date from the last layout, so an entry may since have been destroyed or
        // stopped being a target.
        if (!g || !rt || g->IsMarkedForDestroy() || !g->raycastTarget) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (rt->ContainsScreenPoint(p)) {
            // A button hit where it is drawn keeps the touch; a panel under a near button gives it up.
            if (near && !FindHandler(&g->gameObject(), false)) return near;
            return &g->gameObject();
        }
        if (!IsSelectable(g->gameObject())) continue;
        const UiRect drawn = rt->ScreenBounds();
        if (!TouchBounds(drawn, minTouch).Contains(p)) continue;
        const float d = DistanceTo(drawn, p);
        // The strict comparison leaves a tie with the one drawn on top.
        if (!near || d < nearDistance) {
            near = &g->gameObject();
            nearDistance = d;
        }
    }
    return near;
}

GameObject* UiSystem::pressedObject() const { return pressing_ ? pressedObject_.get() : nullptr; }

PointerHandler* UiSystem::AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// Climbs from the object to the root and returns the first enabled handler that wants this kind of
// gesture. Press and drag are looked up separately, so one touch can press a button while an
// ancestor takes its drag. Callers use AsHandler on the result without a null check, which holds
// because the cast has already succeeded here.
Component* UiSystem::FindHandler(GameObject* from, bool drag) const {
    if (!from) return nullptr;
    for (Transform* t = &from->transform(); t; t = t->parent())
        for (auto& up : t->gameObject().components()) {
            Component* c = up.get();
            if (!(UiKindOf(*c) & kUiPointerHandler) || c->IsMarkedForDestroy() || !c->enabled()) continue;
            if (PointerHandler* h = AsHandler(c); h && (drag ? h->HandlesDrag() : h->HandlesPress())) return c;
        }
    return nullptr;
}

// Calls up, then click, then end of drag. With released false the press ends without a click. The
// press state is cleared last, so pressedObject() still answers during these callbacks.
void UiSystem::EndPress(const PointerEvent& ev, bool released, GameObject* hit) {
    Component* press = pressHandler_.get();
    Component* drag = dragHandler_.get();
    if (press) AsHandler(press)->OnPointerUp(ev);
    // A click needs the release over the handler the press began on.
    if (released && press && pressHandler_.get() && FindHandler(hit, false) == press) AsHandler(press)->OnPointerClick(ev);
    if (dragging_ && dragHandler_.get()) AsHandler(drag)->OnEndDrag(ev);
    pressing_ = false;
    dragging_ = false;
    pressHandler_.reset();
    dragHandler_.reset();
    pressedObject_.reset();
}

void UiSystem::OnInput() {
    Engine* e = Engine::Current();
    if (!e) return;
    Input& in = e->input();
    // The pointer meets what was drawn last frame; lay out afresh only when the pointer does
    // something this frame (a press, a release, a move), or before anything was laid out.
    glm::vec2 now = in.position();
    // A press in progress counts as activity even when the pointer rests, which keeps the input
    // captured while the button is held.
    bool activity = in.down(0) || in.up(0) || pressing_ || now != lastSeen_ || pass_ == 0;
    lastSeen_ = now;
    if (!activity) {
        in.captured = false;
        return;
    }
    LayoutNow(false);

    glm::vec2 pos = in.position();
    GameObject* hit = Raycast(pos);
    overUi_ = hit != nullptr;

    PointerEvent ev;
    ev.position = pos;
    ev.pressPosition = pressPos_;
    ev.delta = pos - lastPos_;
    ev.pressed = pressedObject_.get();

    // Enter/exit as the pointer moves between handlers (a mouse hovers; a touch only moves while down).
    Component* hoverNow = FindHandler(hit, false);
    // Compares handlers rather than hit objects, so moving from a button's background to its label
    // sends no exit or enter.
    if (hoverNow != hover_.get()) {
        if (Component* old = hover_.get()) AsHandler(old)->OnPointerExit(ev);
        hover_ = hoverNow;
        if (hoverNow) AsHandler(hoverNow)->OnPointerEnter(ev);
    }

    bool captured = false;
    if (in.down(0) && !pressing_ && hit) {
        pressing_ = true;
        dragging_ = false;
        pressPos_ = pos;
        lastPos_ = pos;
        pressedObject_ = hit;
        // Both handlers are fixed for the whole gesture; moving off the widget does not change who
        // receives it.
        pressHandler_ = FindHandler(hit, false);
        dragHandler_ = FindHandler(hit, true);
        // The event was filled from the previous press, so its press fields are replaced before
        // OnPointerDown sees them.
        ev.pressPosition = pos;
        ev.delta = glm::vec2(0);
        ev.pressed = hit;
        if (Component* c = pressHandler_.get()) AsHandler(c)->OnPointerDown(ev);
    }

    if (pressing_) {
        // Set before EndPress can clear pressing_, so the release frame is still captured.
        captured = true;
        ev.pressed = pressedObject_.get();
        if (pos != lastPos_ || in.up(0)) {
            // Measured from where the press began, so slow movement adds up: three moves of 4
            // pixels in one direction count as 12.
            if (!dragging_ && dragHandler_.get() && glm::length(pos - pressPos_) >= PointerHandler::kDragThreshold) {
                dragging_ = true;
                AsHandler(dragHandler_.get())->OnBeginDrag(ev);
                // Another widget took the gesture over: the press ends here, without a click.
                if (pressHandler_.get() && pressHandler_.get() != dragHandler_.get()) {
                    AsHandler(pressHandler_.get())->OnPointerUp(ev);
                    pressHandler_.reset();
                }
            }
            if (dragging_ && dragHandler_.get() && pos != lastPos_) AsHandler(dragHandler_.get())->OnDrag(ev);
        }
        // A button no longer held without a release being reported also ends the press, but as not
        // released, so no click follows.
        if (in.up(0) || !in.held(0)) EndPress(ev, in.up(0), hit);
    }
    lastPos_ = pos;
    in.captured = captured;
}

void UiSystem::OnAnimate(float) { LayoutNow(true); }

}  // namespace engine
