#pragma once
// The wind's streaks, shared by the levels and the practice range: the first two particle systems
// start again from nothing, faster in a wind of 100 km/h or more.
#include <vector>

#include "engine/render/ParticleSystem.h"

inline void RestartWindParticles(const std::vector<engine::ParticleSystem*>& particles, float airSpeed) {
    for (size_t i = 0; i < particles.size() && i < 2; ++i) {
        engine::ParticleSystem* ps = particles[i];
        if (!ps) continue;
        ps->Simulate(0.0f, true, true);
        ps->Play();
        ps->startSpeed = airSpeed < 100.0f ? 40.0f : 90.0f;
    }
}
