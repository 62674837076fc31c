#include "gameplay/SafeRings.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace SafeRings {

namespace {
// Seven-segment digits: segments a (top), b (top right), c (bottom right), d (bottom), e (bottom
// left), f (top left), g (middle), as bits 0..6.
constexpr unsigned kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Digit size on the face (m): a ring's band is 0.15 wide.
constexpr float kHeight = 0.09f, kWidth = 0.05f, kStroke = 0.014f, kGap = 0.018f;

// Dark figures on a light face, light ones on a dark face.
Color InkOn(const Color& c) {
    const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luma > 0.4f ? Color(0.07f, 0.07f, 0.09f) : Color(1, 1, 1);
}

void AddSegment(GameObject& digit, glm::vec2 at, glm::vec2 size, const Color& ink) {
    GameObject* seg = GameObject::Create("segment");
    seg->transform().SetParent(&digit.transform(), false);
    seg->transform().SetLocalPosition(glm::vec3(at, 0));
    auto* mr = seg->AddComponent<MeshRenderer>();
    mr->shape.kind = "box";
    mr->shape.size = glm::vec3(size, 0.002f);
    mr->material.color = ink;
    mr->material.unlit = true;
    mr->castShadows = false;
    mr->receiveShadows = false;
}

void AddDigit(GameObject& number, int d, float x, const Color& ink) {
    GameObject* digit = GameObject::Create("digit" + std::to_string(d));
    digit->transform().SetParent(&number.transform(), false);
    digit->transform().SetLocalPosition(glm::vec3(x, 0, 0));
    const float hx = (kWidth - kStroke) / 2, hy = (kHeight - kStroke) / 2;
    const glm::vec2 across(kWidth, kStroke), down(kStroke, kHeight / 2);
    const unsigned bits = kDigitSegments[d];
    const struct {
        glm::vec2 at, size;
    } seg[7] = {{{0, hy}, across},           {{hx, hy / 2}, down},  {{hx, -hy / 2}, down}, {{0, -hy}, across},
                {{-hx, -hy / 2}, down},      {{-hx, hy / 2}, down}, {{0, 0}, across}};
    for (int i = 0; i < 7; ++i)
        if (bits & (1u << i)) AddSegment(*digit, seg[i].at, seg[i].size, ink);
}

// The number `points` on the face, centred at `at` (face space), just in front of it (faces look
// along -z).
void WriteNumber(GameObject& face, int points, glm::vec2 at, const Color& ink) {
    GameObject* number = GameObject::Create("ringNumber");
    number->transform().SetParent(&face.transform(), false);
    number->transform().SetLocalPosition(glm::vec3(at, -0.003f));
    number->AddComponent<RingNumber>();
    const std::string text = std::to_string(points);
    const float step = kWidth + kGap;
    float x = -step * float(text.size() - 1) / 2;
    for (char c : text) {
        AddDigit(*number, c - '0', x, ink);
        x += step;
    }
}
}  // namespace

int Apply() {
    int changed = 0;
    for (MeshRenderer* mr : GameObject::FindObjectsOfType<MeshRenderer>()) {
        GameObject& face = mr->gameObject();
        for (size_t i = 0; i < kRings.size(); ++i) {
            const std::string ring = kRings[i];
            if (face.name != ring && face.name != ring + "Face") continue;
            if (mr->shape.kind != "disc" && mr->shape.kind != "ring") continue;
            const Color old = mr->material.color;
            const Color c = kPalette[i];
            // A glowing face (a night level) keeps its share of glow in the new colour.
            const float oldMax = std::max(old.r, std::max(old.g, old.b));
            const float glow = oldMax > 0 ? std::max(mr->material.emission.r, std::max(mr->material.emission.g,
                                                                                        mr->material.emission.b)) / oldMax
                                          : 0.0f;
            mr->material.color = Color(c.r, c.g, c.b, old.a);
            if (glow > 0) mr->material.emission = Color(c.r * glow, c.g * glow, c.b * glow, 1);
            // The centre's number in its middle, a ring's at the top of its band.
            const float at = i == 0 ? 0.0f : (mr->shape.radius + mr->shape.innerRadius) / 2;
            WriteNumber(face, kPoints[i], glm::vec2(0, at), InkOn(c));
            ++changed;
        }
    }
    return changed;
}

}  // namespace SafeRings

void RingNumber::Update() {
    engine::Transform* face = transform().parent();
    auto* mr = face ? face->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    const bool shown = mr && mr->enabled();
    for (engine::Transform* digit : transform().children()) digit->gameObject().SetActive(shown);
}
