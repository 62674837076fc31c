/*
 * Simulates particles on the CPU: Advance runs Step while the system plays, and Step ages and
 * moves the living ones, then emits new ones by rate and by burst. All emission ends in Spawn,
 * which applies the particle limit and draws its random numbers from Rand01. The public controls
 * go through ForTree, which applies the matching private action to this system or its whole
 * subtree. The play state and the emitting flag are separate, so a system can go on playing while
 * its last particles die out.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/RenderList.h"

namespace engine {

ParticleSystem::ParticleSystem() { RenderList<ParticleSystem>::Add(this); }
ParticleSystem::~ParticleSystem() { RenderList<ParticleSystem>::Remove(this); }

void ParticleSystem::fields(Fields& f) {
    f("playOnAwake", playOnAwake);
    f("loop", loop);
    f("duration", duration);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("startColor", startColor);
    f("emissionRate", emissionRate);
    f("burstTimes", burstTimes);
    f("burstCounts", burstCounts);
    f("colorOverLifetime", colorOverLifetime);
    f("colorOverLifetimeStart", colorOverLifetimeStart);
    f("colorOverLifetimeEnd", colorOverLifetimeEnd);
    f("endSizeScale", endSizeScale);
    f("gravityModifier", gravityModifier);
    f("shape", shape);
    f("shapeAngle", shapeAngle);
    f("shapeRadius", shapeRadius);
    f("maxParticles", maxParticles);
    f("worldSpace", worldSpace);
    f("additive", additive);
    f("randomSeed", randomSeed);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() { StopSelf(true); }

// Among the systems collected, this one is acted on even when disabled, while the others must be
// active and enabled.
template <class Fn>
void ParticleSystem::ForTree(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    std::vector<ParticleSystem*> all;
    gameObject().GetComponentsInChildren<ParticleSystem>(all, true);
    for (ParticleSystem* p : all)
        if (p == this || p->isActiveAndEnabled()) fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}
void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // Only a playing system can be paused, so a stopped one stays stopped and its next Play
        // starts from time 0.
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& p) { p.StopSelf(clear); });
}
void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.ClearSelf(); });
}
void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForTree(withChildren, [t, restart](ParticleSystem& p) { p.SimulateSelf(t, restart); });
}

void ParticleSystem::PlaySelf() {
    // Only a stopped system starts its cycle anew. Otherwise the time is kept, and a one-shot
    // system past its duration does not emit again; its remaining particles just live on.
    if (state_ == State::Stopped) {
        time_ = 0;
        emitCarry_ = 0;
        emitting_ = true;
    } else if (state_ == State::Paused) {
        if (loop || time_ < duration) emitting_ = true;
    } else {
        if (loop || time_ < duration) emitting_ = true;
    }
    state_ = State::Playing;
}

void ParticleSystem::StopSelf(bool clear) {
    emitting_ = false;
    if (clear) ClearSelf();
    // With particles left the state stays as it is, and Advance stops a playing system once the
    // last one has died.
    if (clear || particles_.empty()) {
        state_ = State::Stopped;
        time_ = 0;
    }
}

void ParticleSystem::ClearSelf() { particles_.clear(); }

void ParticleSystem::SimulateSelf(float t, bool restart) {
    if (restart) {
        particles_.clear();
        time_ = 0;
        emitCarry_ = 0;
        emitting_ = true;
    } else if (state_ == State::Stopped) {
        // A stopped system has to be told to emit here, but one that is winding down after Stop is
        // not started again.
        emitting_ = true;
    }
    state_ = State::Playing;
    // Long jumps are taken in small steps so gravity and lifetimes come out as in play.
    const float kStep = 1.0f / 30.0f;
    // For example 0.05 s is taken as one step of 1/30 s and one of about 1/60 s.
    while (t > 0) {
        float dt = std::min(t, kStep);
        Step(dt);
        t -= dt;
    }
    state_ = State::Paused;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Advance(float dt) {
    // Particles added by Emit to a stopped or paused system therefore stay still until it plays.
    if (state_ != State::Playing || dt <= 0) return;
    Step(dt);
    if (!emitting_ && particles_.empty()) {
        state_ = State::Stopped;
        time_ = 0;
    }
}

void ParticleSystem::Step(float dt) {
    // Age and move what is alive.
    glm::vec3 gravity(0, -9.81f * gravityModifier, 0);
    // Local particles keep their velocity in the object's space, so gravity is turned by the
    // inverse rotation to keep pulling down in the world.
    if (!worldSpace) gravity = glm::inverse(transform().rotation()) * gravity;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, which is cheap but changes the order. The index
            // stays put so the moved particle is also updated in this step.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position: from rest, with gravity 9.81 and dt 0.1, it becomes
        // 0.981 and the particle drops 0.0981 in this step.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_) return;
    // Emit over [time, time + dt): a steady rate and the bursts that fall inside.
    float from = time_, to = time_ + dt;
    // Keeps the cycle above zero, as fmod below divides by it.
    float cycle = std::max(duration, 1e-3f);
    double span = dt;
    // The last step of a one-shot system emits only for the time left: at 0.99 of a 1 s duration
    // the span is 0.01 s, however long dt is.
    if (!loop && to > cycle) {
        to = cycle;
        span = std::max(0.0f, cycle - from);
    }
    // The carry keeps the fraction of a particle owed; the small slack absorbs rounding of the
    // frame times so 60 frames of 1/60 s at 10 per second give exactly 10.
    emitCarry_ += double(std::max(0.0f, emissionRate)) * span;
    int n = int(std::floor(emitCarry_ + 1e-4));
    // The slack can leave the carry slightly below zero; the next steps make up for it, so the
    // average rate holds.
    emitCarry_ -= n;
    for (int i = 0; i < n; ++i) Spawn();
    if (to < cycle) {
        EmitBursts(from, to);
        time_ = to;
    } else {
        // A looping step across the end is split in two: at 4.9 of 5 s with dt 0.3 it covers [4.9,
        // 5), then [0, 0.2).
        EmitBursts(from, cycle);
        if (loop) {
            time_ = std::fmod(time_ + dt - cycle, cycle);
            EmitBursts(0.0f, time_);
        } else {
            time_ = cycle;
            emitting_ = false;
        }
    }
}

// Bursts due in the cycle time span [from, to).
void ParticleSystem::EmitBursts(float from, float to) {
    // Spans leave out their end, so a burst on the border of two steps fires once, and one set
    // exactly at the duration does not fire. Entries without a partner in the other list are
    // ignored.
    size_t n = std::min(burstTimes.size(), burstCounts.size());
    for (size_t i = 0; i < n; ++i)
        if (burstTimes[i] >= from && burstTimes[i] < to) Emit(burstCounts[i]);
}

float ParticleSystem::Rand01() {
    // Zero means not seeded yet, and it is also the one state xorshift cannot leave, hence the
    // added constants. Seeding happens at the first draw only, so a restart continues the sequence
    // and a later change of randomSeed has no effect.
    if (rng_ == 0) {
        rng_ = randomSeed != 0 ? uint64_t(uint32_t(randomSeed)) * 2654435761ull + 1
                               : uint64_t(Random::Range(1, 1 << 30)) * 2654435761ull + 7;
    }
    // xorshift64*
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
    return float((rng_ * 2685821657736338717ull) >> 40) / float(1u << 24);
}

void ParticleSystem::Spawn() {
    // At the limit the new particle is dropped, not put off until there is room.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    constexpr float kPi = 3.14159265f;
    glm::vec3 pos(0), dir(0, 0, 1);
    if (shape == ParticleShape::Sphere) {
        // An even z with an even angle spreads directions evenly over the sphere, without crowding
        // at the poles.
        float z = Rand01() * 2 - 1, a = Rand01() * 2 * kPi, r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = glm::vec3(r * std::cos(a), r * std::sin(a), z);
        // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
        // encloses an eighth of the ball.
        pos = dir * (shapeRadius * std::cbrt(Rand01()));
    } else {
        // The square root does the same for the area of the disc.
        float a = Rand01() * 2 * kPi, rr = shapeRadius * std::sqrt(Rand01());
        pos = glm::vec3(rr * std::cos(a), rr * std::sin(a), 0);
        // A direction inside the cone, leaning outwards with the point's distance from the axis.
        float half = glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f));
        // With a half-angle of 25 degrees, a point halfway out tilts by 12.5. A zero radius has no
        // such distance, so the spread is drawn at random.
        float spread = shapeRadius > 0 ? rr / shapeRadius : std::sqrt(Rand01());
        float tilt = half * spread;
        dir = glm::vec3(std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt));
    }
    Particle p;
    // The lower limit keeps the age / lifetime division in ColorOf and SizeOf valid.
    p.lifetime = std::max(1e-3f, startLifetime);
    p.size = startSize;
    p.color = startColor;
    if (worldSpace) {
        p.position = glm::vec3(transform().localToWorldMatrix() * glm::vec4(pos, 1));
        // Only the rotation is applied to the velocity, so the object's scale moves the start
        // point but does not change the speed.
        p.velocity = transform().rotation() * dir * startSpeed;
    } else {
        p.position = pos;
        p.velocity = dir * startSpeed;
    }
    particles_.push_back(p);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLifetime) return p.color;
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Color k = Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
    return {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // With size 0.2 and endSizeScale 0.5, a particle halfway through its life measures 0.2 * 0.75
    // = 0.15.
    return p.size * (1.0f + (endSizeScale - 1.0f) * t);
}

}  // namespace engine
