#pragma once
// A small mono room: four damped feedback combs into two all-passes (the classic parallel-comb
// design), tuned for 44.1 kHz. Run sample by sample; the output is the reverberant part only.
#include <array>
#include <cstddef>
#include <vector>

class SoundReverb {
public:
    // `decay`: seconds to fall by 60 dB; `damping` 0..1 darkens the tail.
    SoundReverb(double decay, float damping);
    float Run(float x);

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float feedback = 0, store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
    };
    std::array<Comb, 4> combs_;
    std::array<AllPass, 2> passes_;
    float damping_;
};
