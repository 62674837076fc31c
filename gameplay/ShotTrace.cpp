#include "gameplay/ShotTrace.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "gameplay/Flight.h"
#include "progression/PrefKeys.h"

using namespace engine;

// Warm and solid for where the arrow went, a cool white dashed for the calm shot; each on a dark
// edge so that both read against a bright sky, sand, snow or a dark wood alike.
const Color ShotTrace::kFlownColour{1.0f, 0.66f, 0.16f, 0.7f};
const Color ShotTrace::kCalmColour{0.92f, 0.97f, 1.0f, 0.72f};
const Color ShotTrace::kEdgeColour{0.04f, 0.05f, 0.09f, 0.32f};

ShotTrace* ShotTrace::Current() {
    GameObject* g = GameObject::Find(kObjectName);
    return g ? g->GetComponent<ShotTrace>() : nullptr;
}

bool ShotTrace::DrawnInLevels() { return PrefKeys::Read(PrefKeys::ShotTrace) == 1; }

ShotTrace* ShotTrace::Begin(GameObject& arrow, float force, glm::vec2 calmOffset, bool drawn) {
    if (GameObject* old = GameObject::Find(kObjectName)) {
        old->name = "shotTrace (gone)";  // Find must not see it again before it is destroyed
        Destroy(old);
    }
    GameObject* g = GameObject::Create(kObjectName);
    auto* trace = g->AddComponent<ShotTrace>();
    trace->arrow_ = &arrow;
    trace->drawn_ = drawn;
    trace->flying_ = true;
    trace->half_ = Flight::TipDistance(arrow);
    trace->windless_ = Flight::LaunchPath(arrow, force, calmOffset, kSeconds);
    trace->Record();
    return trace;
}

void ShotTrace::Update() {
    if (flying_)
        Record();
    else if (drawn_)
        FitToEye();
}

void ShotTrace::Record() {
    GameObject* arrow = arrow_.get();
    // Free flight: off the bow (or just leaving it), with its body. It ends at the first contact,
    // where the arrow stops dead (its body goes), or when the arrow itself goes.
    const bool free = arrow && arrow->GetComponent<Rigidbody>() && !arrow->transform().parent();
    if (!poses_.empty() && !free) flying_ = false;
    if (arrow) {
        if (!poses_.empty()) seconds_ += Time::deltaTime();
        const Transform& t = arrow->transform();
        const glm::vec3 tip = t.position() + t.up() * half_;
        if (flown_.empty() || glm::length(tip - flown_.back()) > 1e-4f) {
            flown_.push_back(tip);
            poses_.push_back({t.position(), t.rotation(), t.lossyScale(), seconds_});
        }
    }
    // Drawn once the flight is over: the chasing camera rides on the path meanwhile.
    if (!flying_ && drawn_) {
        DrawWindless();
        DrawFlown();
        FitToEye();
    }
}

void ShotTrace::AddStroke(const std::vector<glm::vec3>& points, const Color& colour) {
    if (points.size() < 2) return;
    for (int layer = 0; layer < 2; ++layer) {
        GameObject* g = GameObject::Create(layer == 0 ? "traceEdge" : "traceLine", &transform());
        auto* line = g->AddComponent<LineRenderer>();
        line->useWorldSpace = true;
        line->positions = points;
        line->SetColor(layer == 0 ? kEdgeColour : colour);
    }
}

void ShotTrace::DrawWindless() {
    // Dashes along the path by its length.
    std::vector<glm::vec3> dash;
    float along = 0;  // metres into the current dash or gap
    bool on = true;
    for (size_t i = 0; i + 1 < windless_.size(); ++i) {
        glm::vec3 a = windless_[i];
        const glm::vec3 b = windless_[i + 1];
        float left = glm::length(b - a);
        while (left > 1e-5f) {
            const float span = on ? kDash : kGap;
            const float step = std::min(left, span - along);
            const glm::vec3 next = a + (b - a) * (step / left);
            if (on) {
                if (dash.empty()) dash.push_back(a);
                dash.push_back(next);
            }
            along += step;
            left -= step;
            a = next;
            if (along >= span - 1e-5f) {
                if (on) AddStroke(dash, kCalmColour);
                dash.clear();
                on = !on;
                along = 0;
            }
        }
    }
    if (on) AddStroke(dash, kCalmColour);
}

void ShotTrace::DrawFlown() {
    // In short strokes, so that each keeps its width on screen.
    for (size_t start = 0; start + 1 < flown_.size(); start += kFlownRun - 1) {
        const size_t end = std::min(flown_.size(), start + kFlownRun);
        AddStroke(std::vector<glm::vec3>(flown_.begin() + long(start), flown_.begin() + long(end)), kFlownColour);
    }
}

namespace {
// How near the segment a-b comes to p.
float DistanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = b - a;
    const float dd = glm::dot(d, d);
    const float t = dd > 1e-12f ? std::clamp(glm::dot(p - a, d) / dd, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + d * t));
}
}  // namespace

void ShotTrace::FitToEye() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const glm::vec3 eye = cam->transform().position();
    auto width = [&](const glm::vec3& p) { return std::max(kMinWidth, kWidthPerMetre * glm::length(p - eye)); };
    for (Transform* child : transform().children()) {
        GameObject& g = child->gameObject();
        auto* line = g.GetComponent<LineRenderer>();
        if (!line || line->positions.size() < 2) continue;
        const std::vector<glm::vec3>& pts = line->positions;
        float nearest = glm::length(pts.front() - eye);
        for (size_t i = 0; i + 1 < pts.size(); ++i) nearest = std::min(nearest, DistanceToSegment(eye, pts[i], pts[i + 1]));
        g.SetActive(nearest >= kNearEye);
        const float k = g.name == "traceEdge" ? kEdge : 1.0f;
        line->startWidth = width(pts.front()) * k;
        line->endWidth = width(pts.back()) * k;
    }
}
