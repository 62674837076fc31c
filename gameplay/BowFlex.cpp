/*
 * Bends a bow model's limbs about their roots, with the string's ends carried along. Capture
 * stores the rest pose; until it succeeds, DrawTo and bend do nothing. DrawTo turns the nock's
 * world position into an angle, and bend poses both limbs by it.
 */
#include "gameplay/BowFlex.h"

#include <algorithm>

#include "engine/core/Transform.h"

using engine::Transform;

void BowFlex::Capture(Transform* model) {
    // Cleared first and set again only after every check, so a rejected model is never bent.
    model_ = nullptr;
    degrees_ = 0;
    if (!model) return;
    Transform* top = model->GetChild(0);
    Transform* bottom = model->GetChild(1);
    Transform* upper = model->Find("upperLimb");
    Transform* lower = model->Find("lowerLimb");
    Transform* grip = model->Find("grip");
    if (!top || !bottom || !upper || !lower || !grip) return;
    const glm::vec3 t = top->localPosition(), b = bottom->localPosition();
    length_ = glm::distance(t, b);
    if (length_ < 1e-6f) return;
    const glm::vec3 up = (t - b) / length_;
    middle_ = 0.5f * (t + b);
    // Forward: from the string at rest to the grip, across the limbs' axis.
    glm::vec3 f = grip->localPosition() - middle_;
    // Keeps forward square to the limbs even when the grip sits off centre.
    f -= up * glm::dot(f, up);
    if (glm::length(f) < 1e-6f) return;
    forward_ = glm::normalize(f);
    side_ = glm::cross(up, forward_);
    limbs_[0] = Limb{upper, top, 1.0f, upper->localRotation(), top->localRotation(), t};
    limbs_[1] = Limb{lower, bottom, -1.0f, lower->localRotation(), bottom->localRotation(), b};
    model_ = model;
}

void BowFlex::DrawTo(const glm::vec3& nock) {
    if (!model_) return;
    const float drawn = glm::dot(middle_ - model_->InverseTransformPoint(nock), forward_);
    // A draw of 0.2 bow lengths gives 9 degrees; from 0.4 on the cap of 18 holds, and a nock ahead
    // of rest gives 0.
    bend(std::clamp(kDegreesPerDraw * drawn / length_, 0.0f, kMaxDegrees));
}

void BowFlex::bend(float degrees) {
    if (!model_) return;
    degrees_ = degrees;
    for (const Limb& l : limbs_) {
        // A turn about the side axis by a positive angle takes "up" towards forward: each limb's
        // tip goes back towards the archer.
        const glm::quat r = glm::angleAxis(glm::radians(-l.sign * degrees), side_);
        const glm::vec3 root = l.limb->localPosition();
        l.limb->SetLocalRotation(r * l.limbRot);
        // Worked out from the rest position, so repeated calls do not add up.
        l.end->SetLocalPosition(root + r * (l.endPos - root));
        l.end->SetLocalRotation(r * l.endRot);
    }
}
