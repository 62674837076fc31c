/*
 * Renders a note by filling a scratch array with its envelope, multiplying the wave into it in
 * place, and mixing the result into the buffer. The glide, steady and vibrato loops share one
 * sample index and one phase, so the wave runs on unbroken between them. PlayPartials repeats this
 * on altered copies.
 */
#include "audio/SoundTone.h"

#include <algorithm>
#include <cmath>

const SoundDsp::Table& SoundTone::SineTable() {
    static const SoundDsp::Table t({1.0f});
    return t;
}

void SoundTone::Play(SoundBuffer& b, double t0) const {
    const SoundDsp::Table& wave = table ? *table : SineTable();
    const SoundDsp::Table& lfoWave = SineTable();
    SoundDsp::EnvelopeRun run(env, held);
    const long n = run.length();
    // Rendered whole, then laid into the buffer: the inner loops carry no bounds checks.
    thread_local std::vector<float> level;
    level.resize(size_t(n));
    run.Fill(level.data());
    const long glideN = std::min(n, std::max(1L, SoundBuffer::Index(glide)));
    double f = freq * startRatio;
    // The per-sample factor that brings f to freq in glideN steps: from a startRatio of 0.5 over
    // 100 samples it is 2^(1/100).
    const double ratio = std::pow(1.0 / startRatio, 1.0 / double(glideN));
    uint32_t ph = phase;
    long i = 0;
    // The glide into the pitch.
    for (; i < glideN; ++i) {
        float v = wave.At(ph);
        // Must read the envelope before the next line replaces it with the finished sample; a
        // level of 0.5 weighs the bright table by a quarter.
        if (bright) v += level[size_t(i)] * level[size_t(i)] * (bright->At(ph) - v);
        level[size_t(i)] *= amp * v;
        f *= ratio;
        ph += SoundDsp::Table::Step(f);
    }
    const uint32_t step = SoundDsp::Table::Step(freq);
    const long vibStart = std::max(i, std::min(n, SoundBuffer::Index(vibratoDelay)));
    const long plainEnd = vibratoDepth > 0 ? vibStart : n;
    for (; i < plainEnd; ++i) {
        float v = wave.At(ph);
        if (bright) v += level[size_t(i)] * level[size_t(i)] * (bright->At(ph) - v);
        level[size_t(i)] *= amp * v;
        ph += step;
    }
    // Vibrato, faded in over 0.15 s.
    uint32_t lfo = 0;
    const uint32_t lfoStep = SoundDsp::Table::Step(vibratoHz);
    const double fadeN = 0.15 * SoundDsp::kRate;
    for (; i < n; ++i) {
        float v = wave.At(ph);
        if (bright) v += level[size_t(i)] * level[size_t(i)] * (bright->At(ph) - v);
        level[size_t(i)] *= amp * v;
        double in = std::min(1.0, double(i - vibStart) / fadeN);
        ph += SoundDsp::Table::Step(freq * (1 + vibratoDepth * in * lfoWave.At(lfo)));
        lfo += lfoStep;
    }
    b.Mix(level, SoundBuffer::Index(t0), 1.0f);
}

void SoundTone::PlayPartials(SoundBuffer& b, double t0, std::initializer_list<Partial> partials, float gain,
                             std::initializer_list<double> detune) const {
    SoundTone p = *this;
    for (const Partial& k : partials)
        for (double hz : detune) {
            // Computed from this tone's own fields, not the copy's, so one partial's changes do
            // not carry into the next.
            p.freq = freq * k.ratio + hz;
            p.amp = amp * k.level * gain;
            p.env.decay = k.decay;
            p.Play(b, t0);
        }
}
