#include "gameplay/MissView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "gameplay/Bow.h"

using namespace engine;

namespace MissView {
namespace {

// The miss view looks down this steeply (degrees), so that it shows ground, not sky.
constexpr float kPitchDown = 28.0f;
// How far from the picture's middle toward each edge (share of the half-height or half-width)
// the kept balls may reach: the top leaves room for the HUD's panels and the "Miss" under them,
// the bottom for the auto-shoot bar.
constexpr float kFillTop = 0.45f;
constexpr float kFillBottom = 0.75f;
constexpr float kFillSide = 0.85f;
// The marker's beam rises this high (m at marker scale 1; see Effects/missMarker).
constexpr float kBeamTop = 1.8f;
// Room around the target (its face and stand) and around the marker (at marker scale 1).
constexpr float kTargetRoom = 1.1f;
constexpr float kMarkRoom = 0.7f;
// A landing farther than this from the archer (an arrow that left the range) is not framed.
constexpr float kFarthestFramed = 150.0f;

bool IsOf(const Transform* t, const GameObject& root) {
    for (; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// What a ray from the landing must look through: the arrow itself and the aiming plane and back
// sign, which hang in front of the camera.
bool SeeThrough(const GameObject& hit, const GameObject& arrow) {
    return IsOf(&hit.transform(), arrow) || hit.name == "hitArea" || hit.name == "BACK";
}

float MarkerScale(const glm::vec3& at, const glm::vec3& archer) {
    return std::max(1.0f, glm::length(at - archer) / kMarkerDistance);
}

void PlaceMarker(const Landing& l, const glm::vec3& archer) {
    GameObject* mark = Instantiate("Effects/missMarker");
    if (!mark) return;
    mark->name = "missMarker";
    mark->transform().SetPosition(l.point);
    mark->transform().SetLocalScale(glm::vec3(MarkerScale(l.point, archer)));
    // The ring lies on what was struck; the beam above it stands upright.
    if (Transform* surface = mark->transform().Find("surface"))
        surface->SetRotation(glm::rotation(glm::vec3(0, 1, 0), l.normal));
}

void ShowMissText() {
    GameObject* canvas = GameObject::Find("Canvas");
    if (!canvas) return;
    GameObject* text = Instantiate("Effects/missEffect", &canvas->transform());
    if (!text) return;
    text->name = "missText";
    text->transform().SetLocalScale(glm::vec3(0.6f));
    DOScale(text->transform(), glm::vec3(1), 0.15f);
    // Gone before the next arrow lies on the bow.
    Destroy(text, 1.1f);
}

}  // namespace

Landing FindLanding(const GameObject& arrow) {
    const Transform& t = arrow.transform();
    const glm::vec3 dir = glm::normalize(t.up());
    // The tip lies as far ahead of the arrow's centre as the nock ("end") lies behind it.
    const Transform* end = t.Find("end");
    const glm::vec3 tip = end ? 2.0f * t.position() - end->position() : t.position() + dir * 0.4f;
    Landing l{tip, -dir};
    // Back along the flight, then forward to the first surface that is not the arrow's own.
    glm::vec3 from = tip - dir * 1.5f;
    float left = 3.0f;
    for (int i = 0; i < 6 && left > 0; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(Ray{from, dir}, hit, left)) break;
        if (!hit.gameObject || !SeeThrough(*hit.gameObject, arrow)) {
            l.point = hit.point;
            l.normal = hit.normal;
            break;
        }
        left -= hit.distance + 0.01f;
        from = hit.point + dir * 0.01f;
    }
    return l;
}

std::optional<glm::vec3> NearestTarget(const glm::vec3& p) {
    std::optional<glm::vec3> best;
    float bestDist = 0;
    for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
        GameObject& g = c->gameObject();
        if (g.name != "yello" && !g.CompareTag("target")) continue;
        glm::vec3 at = g.transform().position();
        float d = glm::length(at - p);
        if (!best || d < bestDist) {
            best = at;
            bestDist = d;
        }
    }
    return best;
}

Pose Framing(const std::vector<Keep>& keep, const glm::vec3& archer, float fovY, float aspect) {
    glm::vec3 centre(0);
    for (const Keep& k : keep) centre += k.centre;
    if (!keep.empty()) centre /= float(keep.size());
    glm::vec3 ahead = centre - archer;
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    const float down = glm::radians(kPitchDown);
    const glm::vec3 fwd = glm::normalize(ahead * std::cos(down) - glm::vec3(0, std::sin(down), 0));
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), fwd));
    const glm::vec3 up = glm::cross(fwd, right);
    const float half = std::tan(glm::radians(fovY) / 2);
    const float tTop = half * kFillTop, tBottom = half * kFillBottom, tSide = half * aspect * kFillSide;
    // The camera sits back from the centre along the view and may rise or sink along its own up
    // (by `lift`). A ball at view height y, depth z (from the centre) and room r stays inside when
    //   y - lift + r <= tTop (z + back),   lift - y + r <= tBottom (z + back),
    //   |x| + r <= tSide (z + back);
    // the least `back` for which some lift meets every pair of the first two, and the third.
    struct View {
        float x, y, z, r;
    };
    std::vector<View> v;
    for (const Keep& k : keep) {
        glm::vec3 d = k.centre - centre;
        v.push_back({glm::dot(d, right), glm::dot(d, up), glm::dot(d, fwd), k.radius});
    }
    float back = 4.0f;
    for (const View& a : v) {
        back = std::max(back, (std::abs(a.x) + a.r) / tSide - a.z);
        for (const View& b : v)
            back = std::max(back, (a.y + a.r - tTop * a.z - b.y + b.r - tBottom * b.z) / (tTop + tBottom));
    }
    float lowest = -1e9f, highest = 1e9f;  // the lifts that keep every ball in
    for (const View& a : v) {
        lowest = std::max(lowest, a.y + a.r - tTop * (a.z + back));
        highest = std::min(highest, a.y - a.r + tBottom * (a.z + back));
    }
    const float lift = v.empty() ? 0.0f : (lowest + highest) / 2;
    return {centre - fwd * back + up * lift, glm::quatLookAtLH(fwd, glm::vec3(0, 1, 0))};
}

void Show(const GameObject& arrow, Transform& cam, const glm::vec3& archer, bool cut) {
    const Landing l = FindLanding(arrow);
    PlaceMarker(l, archer);
    ShowMissText();
    std::vector<Keep> keep;
    if (glm::length(l.point - archer) < kFarthestFramed) {
        const float scale = MarkerScale(l.point, archer);
        keep.push_back({l.point, kMarkRoom * scale});
        keep.push_back({l.point + glm::vec3(0, kBeamTop * scale, 0), 0.3f * scale});
    }
    if (auto target = NearestTarget(l.point)) keep.push_back({*target, kTargetRoom});
    const Camera* camera = cam.gameObject().GetComponent<Camera>();
    if (keep.empty() || !camera) return;
    const Pose pose = Framing(keep, archer, camera->fieldOfView, camera->aspect());
    // The chase (and a hold after it) end here: this flight is the camera's only move now.
    KillTweens(cam);
    if (cut) {
        cam.SetPosition(pose.position);
        cam.SetRotation(pose.rotation);
        return;
    }
    DOMove(cam, pose.position, kFlySeconds);
    DORotateQuaternion(cam, pose.rotation, kFlySeconds);
}

}  // namespace MissView

void MissMarker::Update() {
    if (Bow::_gameStatus != GameStatus::ShootArrow) missOver_ = true;
    else if (missOver_) Destroy(&gameObject());
}
