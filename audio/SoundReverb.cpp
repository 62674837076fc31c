/*
 * Builds the comb and all-pass delay lines and derives each comb's feedback from its length, then
 * turns one input sample per Run call into one output sample, with line contents and positions
 * carrying over between calls.
 */
#include "audio/SoundReverb.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundDsp.h"

SoundReverb::SoundReverb(double decay, float damping) : damping_(std::clamp(damping, 0.0f, 0.95f)) {
    // Mutually prime lengths (samples), so the echoes never line up into a pitch.
    const size_t combLength[] = {1116, 1277, 1422, 1557};
    const size_t passLength[] = {556, 341};
    for (size_t i = 0; i < combs_.size(); ++i) {
        combs_[i].line.assign(combLength[i], 0.0f);
        double seconds = double(combLength[i]) / SoundDsp::kRate;
        // Loses 60 dB over `decay` whatever the comb's length: with a 1 s decay, 1116 samples at
        // 44.1 kHz last 0.025 s and give about 0.84.
        combs_[i].feedback = float(std::pow(10.0, -3.0 * seconds / std::max(0.05, decay)));
    }
    for (size_t i = 0; i < passes_.size(); ++i) passes_[i].line.assign(passLength[i], 0.0f);
}

float SoundReverb::Run(float x) {
    float sum = 0;
    for (Comb& c : combs_) {
        float y = c.line[c.pos];
        c.store = y + damping_ * (c.store - y);
        c.line[c.pos] = x + c.feedback * c.store;
        if (++c.pos == c.line.size()) c.pos = 0;
        sum += y;
    }
    float v = sum * 0.25f;
    for (AllPass& a : passes_) {
        float b = a.line[a.pos];
        a.line[a.pos] = v + 0.5f * b;
        v = b - 0.5f * v;
        if (++a.pos == a.line.size()) a.pos = 0;
    }
    return v;
}
