#include "gameplay/DrawZoom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/Bow.h"
#include "gameplay/HitCard.h"
#include "progression/PlayStyle.h"
#include "progression/PrefKeys.h"

using namespace engine;

namespace {

float MaxXY(const glm::vec3& s) { return std::max(std::abs(s.x), std::abs(s.y)); }
float MinXY(const glm::vec3& s) { return std::min(std::abs(s.x), std::abs(s.y)); }

bool Live(const GameObject& g, const Collider& c) { return g.activeInHierarchy() && c.enabled() && !g.IsMarkedForDestroy(); }

void Mark(Transform& t, bool viewModel) {
    if (auto* m = t.gameObject().GetComponent<MeshRenderer>(); m && !m->material.overlay) m->viewModel = viewModel;
    if (auto* l = t.gameObject().GetComponent<LineRenderer>()) l->viewModel = viewModel;
    for (size_t i = 0; i < t.childCount(); ++i) Mark(*t.GetChild(i), viewModel);
}

}  // namespace

void DrawZoom::fields(Fields& f) {
    f("faceShare", faceShare);
    f("maxZoom", maxZoom);
    f("keepInside", keepInside);
    f("inSeconds", inSeconds);
    f("outSeconds", outSeconds);
}

void DrawZoom::Start() {
    camera_ = GetComponent<Camera>();
    ReadSettings();
}

std::vector<DrawZoom::Tracked> DrawZoom::Targets() {
    std::vector<Tracked> out;
    // A ring face: its outer ring's edge, about the target the rings belong to.
    for (GameObject* g : HitCard::OuterRings()) {
        Transform* target = g->transform().parent();
        GameObject& centre = target ? target->gameObject() : *g;
        // A face stretched one way is read by its narrower side.
        out.push_back({&centre, HitCard::OuterRadius(*g) * MinXY(centre.transform().lossyScale())});
    }
    // The other scoring things (lamps, balloons, boards): their trigger's size.
    for (GameObject* g : GameObject::FindGameObjectsWithTag("target")) {
        const glm::vec3 s = g->transform().lossyScale();
        float r = 0;
        if (auto* c = g->GetComponent<SphereCollider>(); c && Live(*g, *c)) r = c->radius * std::max({s.x, s.y, s.z});
        else if (auto* b = g->GetComponent<BoxCollider>(); b && Live(*g, *b)) r = 0.5f * MaxXY(b->size * s);
        else if (auto* y = g->GetComponent<CylinderCollider>(); y && Live(*g, *y)) r = y->radius * MaxXY(s);
        if (r > 0) out.push_back({g, r});
    }
    return out;
}

float DrawZoom::ZoomFor(const Target& t, const glm::vec3& eye, const glm::vec3& forward, float fovY, float share,
                        float maxZoom, float keepInside) {
    const glm::vec3 to = t.centre - eye;
    const float d = glm::length(to);
    if (d < 1e-3f || t.radius <= 0) return 1.0f;
    const float tanHalf = std::tan(glm::radians(fovY) * 0.5f);
    // The face's diameter over the picture's height is tan(angular radius) / tan(half the field).
    const float forSize = share * tanHalf / (t.radius / d);
    // The target's centre stays within keepInside of the half-height from the middle.
    const float cosOff = glm::dot(to / d, glm::normalize(forward));
    if (cosOff <= 0.05f) return 1.0f;
    const float tanOff = std::sqrt(std::max(0.0f, 1.0f - cosOff * cosOff)) / cosOff;
    const float forView = tanOff < 1e-6f ? maxZoom : keepInside * tanHalf / tanOff;
    return std::clamp(std::min(forSize, forView), 1.0f, maxZoom);
}

void DrawZoom::ReadSettings() {
    on = PrefKeys::Read(PrefKeys::DrawZoom) != 0;
    // With reduced motion the view cuts to the zoom and back instead of easing.
    cut = PlayStyle::ReducedMotion();
}

float DrawZoom::Goal() {
    const GameStatus s = Bow::_gameStatus;
    const bool drawing = on && camera_ && (s == GameStatus::BowGetUp || s == GameStatus::AdjustArrow);
    // Gathered again when one of them is gone (a faller that fell is made anew).
    bool gone = false;
    for (const Tracked& t : targets_) gone = gone || !t.at.get();
    if (drawing && (!drawing_ || gone)) targets_ = Targets();
    drawing_ = drawing;
    if (!drawing) return 1.0f;
    const glm::vec3 eye = camera_->transform().position();
    const glm::vec3 forward = camera_->transform().forward();
    // The target the player is turning to: the one whose face lies nearest the line of sight,
    // counted in its own size (of two faces in line, the far one under the aim, not the near one
    // beside it).
    std::optional<Target> best;
    float bestScore = 0;
    for (const Tracked& t : targets_) {
        const GameObject* g = t.at.get();
        if (!g || !g->activeInHierarchy()) continue;
        const glm::vec3 to = g->transform().position() - eye;
        const float d = glm::length(to);
        if (d < 1e-3f || t.radius <= 0) continue;
        const float off = std::acos(std::clamp(glm::dot(to / d, forward), -1.0f, 1.0f));
        const float score = off / std::atan(t.radius / d);
        if (!best || score < bestScore) {
            bestScore = score;
            best = Target{g->transform().position(), t.radius};
        }
    }
    if (!best) return 1.0f;
    return ZoomFor(*best, eye, forward, camera_->unzoomedVerticalFieldOfView(), faceShare, maxZoom, keepInside);
}

void DrawZoom::Update() {
    if (!camera_) return;
    // The setting is read again with each new arrow (it may change in the settings dialog).
    if (Bow::_gameStatus == GameStatus::GenratedArrow) ReadSettings();
    const float goal = Goal();
    float z = camera_->zoom;
    if (cut) {
        z = goal;
    } else {
        // Eased in the zoom's logarithm, so narrowing and widening feel even at every depth.
        const float tau = goal > z ? inSeconds : outSeconds;
        const float a = 1.0f - std::exp(-Time::deltaTime() / std::max(tau, 1e-3f));
        z = std::exp(std::log(std::max(z, 1.0f)) + (std::log(goal) - std::log(std::max(z, 1.0f))) * a);
        if (std::abs(z - goal) < 2e-3f) z = goal;
    }
    const bool changed = camera_->zoom != z;
    camera_->zoom = z;
    MarkViewModel(z > 1.0f);
    // The reticle keeps one size on screen through the zoom.
    if (changed && Bow::_instance && Bow::_gameStatus == GameStatus::AdjustArrow) Bow::_instance->sizeReticle();
}

void DrawZoom::MarkViewModel(bool zoomed) {
    // The camera's own children (the bow while it is held, the back sign), the bow itself after
    // the release, and the arrow while it leaves the string.
    std::vector<Ref<GameObject>> roots;
    if (zoomed) {
        roots.push_back(&gameObject());
        if (Bow* bow = Bow::_instance) {
            roots.push_back(&bow->gameObject());
            if (bow->currentArrow && !bow->isCollide) roots.push_back(bow->currentArrow);
        }
    }
    // Walked again only when that set changes, and while zoomed each frame for what joined the
    // camera since (a new arrow on the string), not twice a frame.
    bool same = roots.size() == marked_.size();
    for (size_t i = 0; same && i < roots.size(); ++i) same = roots[i].get() == marked_[i].get();
    if (!same)
        for (const Ref<GameObject>& r : marked_)
            if (GameObject* g = r.get()) Mark(g->transform(), false);
    for (const Ref<GameObject>& r : roots)
        if (GameObject* g = r.get()) Mark(g->transform(), true);
    marked_ = std::move(roots);
}
