#include "gameplay/HitCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/SafeRings.h"
#include "progression/PlayStyle.h"
#include "progression/PrefKeys.h"

using namespace engine;

HitCard* HitCard::_instance = nullptr;

namespace {

// The outer ring of a face: the one whose edge is the face's edge.
constexpr const char* kOuterRing = "white";

bool IsRingName(const std::string& n) {
    for (const char* r : {"yello", "red", "blue", "black", "white"})
        if (n == r) return true;
    return false;
}

// The target a ring belongs to (its parent) and the radius of that target's face in the
// target's own units; false when the ring is not part of a face.
bool FaceOf(const GameObject& ring, const Transform*& target, float& radius) {
    if (!IsRingName(ring.name)) return false;
    target = ring.transform().parent();
    if (!target) return false;
    const Transform* outer = target->Find(kOuterRing);
    radius = outer ? HitCard::OuterRadius(outer->gameObject()) : 0.0f;
    return radius > 0;
}

}  // namespace

void HitCard::fields(Fields& f) {
    f("face", face);
    f("marks", marks);
}

void HitCard::Awake() { _instance = this; }

void HitCard::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void HitCard::Start() {
    // Hidden by the player in the settings, or a level of balloons or lamps with no face to draw
    // the hits on.
    if (PrefKeys::Read(PrefKeys::HitCard) == 0 || !LevelHasFaces()) {
        gameObject().SetActive(false);
        return;
    }
    // The drawing wears the rings' colours the player chose.
    if (PlayStyle::ColourSafeRings() && face)
        for (size_t i = 0; i < SafeRings::kRings.size(); ++i)
            if (Transform* disc = face->transform().Find(std::string(SafeRings::kRings[i]) + "Ring"))
                if (auto* img = disc->gameObject().GetComponent<Image>()) img->color = SafeRings::kPalette[i];
}

bool HitCard::LevelHasFaces() { return !OuterRings().empty(); }

float HitCard::OuterRadius(const GameObject& outer) {
    if (const auto* c = outer.GetComponent<CylinderCollider>()) return c->radius;
    if (const auto* m = outer.GetComponent<MeshRenderer>(); m && (m->shape.kind == "disc" || m->shape.kind == "ring"))
        return m->shape.radius;
    return 0.0f;
}

std::vector<GameObject*> HitCard::OuterRings() {
    std::vector<GameObject*> out;
    for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
        GameObject& g = c->gameObject();
        if (g.name != kOuterRing || !g.activeInHierarchy() || !c->enabled() || OuterRadius(g) <= 0) continue;
        if (std::find(out.begin(), out.end(), &g) == out.end()) out.push_back(&g);
    }
    return out;
}

std::optional<glm::vec2> HitCard::OnFace(const glm::vec3& point, const GameObject& ring) {
    const Transform* target = nullptr;
    float radius = 0;
    if (!FaceOf(ring, target, radius)) return std::nullopt;
    glm::vec3 local = target->InverseTransformPoint(point);
    return glm::vec2(local.x, local.y) / radius;
}

std::optional<glm::vec2> HitCard::MissDirection(const glm::vec3& landing, const glm::vec3& archer) {
    // The face nearest the landing point.
    const Transform* best = nullptr;
    float bestDist = 0;
    for (GameObject* outer : OuterRings()) {
        const Transform* target = outer->transform().parent();
        if (!target) continue;
        float d = glm::length(target->position() - landing);
        if (!best || d < bestDist) {
            best = target;
            bestDist = d;
        }
    }
    if (!best) return std::nullopt;
    // Where the line from the archer's eye through the landing point crosses the face's plane:
    // the side of the face the player saw the arrow go by.
    glm::vec3 a = best->InverseTransformPoint(archer);
    glm::vec3 b = best->InverseTransformPoint(landing);
    glm::vec2 at(b.x, b.y);
    if (std::abs(b.z - a.z) > 1e-4f) {
        float t = -a.z / (b.z - a.z);
        at = glm::vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    if (glm::length(at) < 1e-5f) return glm::vec2(0, -1);
    return glm::normalize(at);
}

void HitCard::RecordHit(const glm::vec3& point, const GameObject& ring) {
    std::optional<glm::vec2> at = OnFace(point, ring);
    if (!at) return;
    // A hit at the very edge of the outer ring is still drawn on the face.
    if (glm::length(*at) > 1.0f) *at = glm::normalize(*at);
    marks_.push_back({*at, false});
    Redraw();
}

void HitCard::RecordMiss(const glm::vec3& landing, const glm::vec3& archer) {
    std::optional<glm::vec2> dir = MissDirection(landing, archer);
    if (!dir) return;
    marks_.push_back({*dir * kMissRadius, true});
    Redraw();
}

float HitCard::FaceRadius() const { return face ? 0.5f * face->sizeDelta.x : 50.0f; }

glm::vec2 HitCard::CardPoint(const Mark& m) const { return m.at * FaceRadius(); }

void HitCard::Redraw() {
    if (!marks) return;
    for (GameObject* g : drawn_) Destroy(g);
    drawn_.clear();
    // Earlier arrows first, so that the last one is drawn on top.
    for (size_t i = 0; i < marks_.size(); ++i) {
        const Mark& m = marks_[i];
        const bool last = i + 1 == marks_.size();
        const float size = last ? kLastDot : kDot;
        GameObject* dot = GameObject::Create(last ? "lastMark" : "mark", &marks->transform());
        auto* rt = dot->AddComponent<RectTransform>();
        rt->sizeDelta = glm::vec2(size);
        rt->anchoredPosition = CardPoint(m);
        // A dark rim under every dot keeps it readable on each ring's colour.
        auto* rim = dot->AddComponent<Image>();
        rim->color = Color(0.05f, 0.05f, 0.08f, 1);
        rim->cornerRadius = size / 2;
        rim->raycastTarget = false;
        GameObject* core = GameObject::Create("core", &dot->transform());
        auto* crt = core->AddComponent<RectTransform>();
        crt->sizeDelta = glm::vec2(size - 4);
        auto* img = core->AddComponent<Image>();
        // Hits: the last one bright cyan (it stands out on every ring), earlier ones white.
        // Misses: orange on the rim.
        if (m.miss) img->color = last ? Color(1.0f, 0.55f, 0.1f, 1) : Color(0.85f, 0.45f, 0.15f, 1);
        else img->color = last ? Color(0.0f, 0.9f, 1.0f, 1) : Color(1, 1, 1, 1);
        img->cornerRadius = (size - 4) / 2;
        img->raycastTarget = false;
        drawn_.push_back(dot);
    }
}
