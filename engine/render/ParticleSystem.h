#pragma once
// Billboard particles simulated on the CPU in the animate phase (so they run headless and in
// tests the same as on screen) and drawn by the renderer as camera-facing quads.
//
// States: stopped (nothing alive, time 0) -> Play -> playing (time runs, emits while emitting)
// -> Stop -> still playing until the last particle dies, emitting nothing -> stopped.
// Simulate(t, children, restart) jumps the time (from 0 when restart) and leaves the system
// paused; Play resumes it. Deactivating the object clears it; enabling it again plays it when
// playOnAwake is set.
#include <cstdint>
#include <vector>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class ParticleShape { Cone = 0, Sphere = 1 };

struct Particle {
    glm::vec3 position{0};  // world space (or local with worldSpace off)
    glm::vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color;            // start colour; the colour over life multiplies it when drawn
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.0f;         // seconds of one emission cycle
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;       // metres per second along the emission direction
    float startSize = 0.1f;        // metres
    Color startColor = Color::white();
    float emissionRate = 10.0f;    // particles per second
    std::vector<float> burstTimes; // seconds into each cycle
    std::vector<int> burstCounts;  // particles per burst, matching burstTimes
    bool colorOverLifetime = false;
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color(1, 1, 1, 0);
    float endSizeScale = 1.0f;     // size at death relative to the start size
    float gravityModifier = 0.0f;  // times 9.81 m/s² downwards
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;      // cone half-angle, degrees, around local +Z
    float shapeRadius = 0.1f;      // cone base radius or sphere radius
    int maxParticles = 1000;
    bool worldSpace = true;        // particles stay where they were emitted when the object moves
    bool additive = false;         // glowing sparks: colours add up
    int randomSeed = 0;            // 0: drawn from the game's random source

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Stops emitting; the particles alive finish their lives unless clear is set.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Advances by t seconds (from time 0 and no particles when restart) and pauses.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    // Emits count particles at once, whatever the state.
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return emitting_; }
    float time() const { return time_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // One simulation step (the render system calls it each frame with the game's delta).
    void Advance(float dt);
    // The colour and size of a particle now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

private:
    enum class State { Stopped, Playing, Paused };
    template <class Fn>
    void ForTree(bool withChildren, Fn fn);
    void PlaySelf();
    void StopSelf(bool clear);
    void ClearSelf();
    void SimulateSelf(float t, bool restart);
    void Step(float dt);
    void EmitBursts(float from, float to);
    void Spawn();
    float Rand01();

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    double emitCarry_ = 0;
    std::vector<Particle> particles_;
    uint64_t rng_ = 0;
};

}  // namespace engine
