/*
 * Computes the building blocks of synthesized sound: pitch and level conversions, filters, a
 * resonator, a wavetable, a note envelope and a plucked string. Constructors and Set methods do
 * the costly work with exponentials and trigonometry, so that the per-sample methods need only a
 * few multiplications and additions. Filters, resonators and strings carry state from sample to
 * sample and must be fed in order, one object per voice.
 */
#include "audio/SoundDsp.h"

#include <algorithm>
#include <cmath>

// Twelve notes double the frequency: note 57 gives 440 * 2^-1 = 220 Hz.
double SoundDsp::Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// An amplitude ratio, hence the 20: -20 dB gives 0.1.
double SoundDsp::Db(double db) { return std::pow(10.0, db / 20.0); }

float SoundDsp::SoftClip(float x) {
    // x - x^3/6.75 up to |x| = 1.5, flat beyond: slope 1 at 0, reaches exactly 1 with slope 0.
    float c = std::clamp(x, -1.5f, 1.5f);
    // An input of 1 gives about 0.852; an input of 3 is held to 1.5 and gives 1.5 - 0.5 = 1.
    return c - c * c * c / 6.75f;
}

void SoundDsp::OnePole::Set(double cutoff) {
    // The cutoff is capped at 0.45 of the sample rate, 19845 Hz, a little below Nyquist.
    a = float(1.0 - std::exp(-2.0 * kPi * std::min(cutoff, 0.45 * kRate) / kRate));
}

void SoundDsp::Svf::Set(double cutoff, double q) {
    // The clamp keeps the tangent finite, as it grows without bound towards Nyquist. Only
    // coefficients change here, so the cutoff can move in mid-sound without losing the state in
    // ic1 and ic2.
    g = std::tan(kPi * std::clamp(cutoff, 10.0, 0.45 * kRate) / kRate);
    k = 1.0 / std::max(0.05, q);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void SoundDsp::Svf::Run(float x) {
    // Solves the two integrators together for this sample, then steps their states on. All three
    // outputs come from the same solution, so high + k * band + low gives back the input.
    double v3 = x - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = float(v2);
    band = float(v1);
    high = float(x - k * v1 - v2);
}

SoundDsp::Resonator::Resonator(double freq, double decay) {
    double w = 2 * kPi * std::min(freq, 0.45 * kRate) / kRate;
    // The pole radius is chosen so that decay * kRate samples multiply the ring by 1/1000, which
    // is 60 dB.
    double r = std::exp(-std::log(1000.0) / (std::max(1e-3, decay) * kRate));
    b0 = float(std::sin(w));
    a1 = float(2 * r * std::cos(w));
    a2 = float(r * r);
}

SoundDsp::Table::Table(const std::vector<float>& harmonics) : data_((1u << kBits) + 1) {
    const size_t n = size_t(1) << kBits;
    float peak = 0;
    for (size_t i = 0; i < n; ++i) {
        double ph = 2 * kPi * double(i) / double(n);
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(double(h + 1) * ph);
        data_[i] = float(v);
        peak = std::max(peak, std::fabs(data_[i]));
    }
    if (peak > 0)
        for (float& v : data_) v /= peak;
    // The guard repeats the first sample, so At can read data_[i + 1] at the last index and
    // interpolate across the wrap.
    data_[n] = data_[0];
}

// The hold is never shorter than the attack: a 10 ms attack (441 samples) with a note held for 2
// ms still rises fully before its release.
SoundDsp::EnvelopeRun::EnvelopeRun(const Envelope& e, double held)
    : attackN_(std::max(1L, std::lround(e.attack * kRate))),
      holdN_(std::max(attackN_, std::lround(held * kRate))),
      releaseN_(std::max(1L, std::lround(e.release * kRate))),
      sustain_(e.sustain),
      fall_(e.decay > 0 ? std::exp(-std::log(1000.0) / (e.decay * kRate)) : 1.0) {}

void SoundDsp::EnvelopeRun::Fill(float* out) const {
    // Rise on a smoothstep, fall by a constant factor towards the sustain level, release on a
    // smoothstep from wherever the fall had got to.
    const double inv = 1.0 / double(attackN_);
    for (long i = 0; i < attackN_; ++i) {
        double u = double(i + 1) * inv;
        out[i] = float(u * u * (3 - 2 * u));
    }
    // The fall as eight interleaved geometric runs, so no sample waits on the one before.
    double level = 1;
    const long holdCount = holdN_ - attackN_;
    if (holdCount > 0) {
        // Without a decay the level stays at 1 and the sustain value has no effect.
        if (fall_ == 1.0) {
            std::fill(out + attackN_, out + holdN_, 1.0f);
        } else {
            double lane[8], fall8 = std::pow(fall_, 8);
            // Lane k starts at the fall's sample k + 1 and then moves eight samples at a time. For
            // 20 samples, two rounds write 16 and lanes 0 to 3 supply the last four.
            for (int k = 0; k < 8; ++k) lane[k] = (1 - sustain_) * std::pow(fall_, k + 1);
            long i = 0;
            for (; i + 8 <= holdCount; i += 8)
                for (int k = 0; k < 8; ++k) {
                    out[attackN_ + i + k] = float(sustain_ + lane[k]);
                    lane[k] *= fall8;
                }
            for (int k = 0; i < holdCount; ++i, ++k) out[attackN_ + i] = float(sustain_ + lane[k]);
        }
        level = sustain_ + (1 - sustain_) * std::pow(fall_, double(holdCount));
    }
    const double rel = 1.0 / double(releaseN_);
    for (long i = 0; i < releaseN_; ++i) {
        double u = 1.0 - double(i + 1) * rel;
        out[holdN_ + i] = float(level * u * u * (3 - 2 * u));
    }
}

SoundDsp::Pluck::Pluck(double freq, double decay, double brightness, uint32_t seed) {
    // The two-point average in the loop delays half a sample; the all-pass makes up the fraction.
    double loop = kRate / std::max(20.0, freq) - 0.5;
    long n = long(loop);
    double d = loop - double(n);
    // Keeps the fraction d between 0.1 and 1.1, away from 0, where the all-pass coefficient would
    // near 1. At 441 Hz the loop is 99.5 samples: n = 99, d = 0.5 and coef_ = 1/3.
    if (d < 0.1) {
        n -= 1;
        d += 1;
    }
    n = std::max(2L, n);
    coef_ = float((1 - d) / (1 + d));
    // Loss per round trip: at 100 Hz with a decay of 1 s it is about 0.933, and a hundred trips
    // give 1/1000.
    loss_ = float(std::pow(10.0, -3.0 / (std::max(0.01, decay) * freq)));
    line_.resize(size_t(n));
    Noise noise(seed);
    // Two one-pole stages: a soft pluck is a dull burst, a bright one keeps more of its edge.
    double b = std::clamp(brightness, 0.0, 1.0);
    OnePole first(150 + 7000 * b * std::sqrt(b)), second(150 + 7000 * b * std::sqrt(b));
    for (int k = 0; k < 64; ++k) second.Low(first.Low(noise.Next()));  // settle the filters
    double mean = 0;
    for (float& v : line_) {
        v = second.Low(first.Low(noise.Next()));
        mean += v;
    }
    mean /= double(n);
    float peak = 0;
    for (float& v : line_) {
        v -= float(mean);  // no DC circulating in the string
        peak = std::max(peak, std::fabs(v));
    }
    if (peak > 0)
        for (float& v : line_) v /= peak;
}

std::vector<float> SoundDsp::Pluck::Note(double freq, double seconds, float amp, double decay, double brightness,
                                         uint32_t seed) {
    Pluck string(freq, decay, brightness, seed);
    const long n = std::max(1L, std::lround(seconds * kRate));
    // Both ramps shrink with a very short note, so they never overlap; a one-sample note gets
    // neither.
    const long rise = std::min(n / 4, std::lround(0.0015 * kRate));
    const long damp = std::min(n / 2, std::lround(0.06 * kRate));
    std::vector<float> note(static_cast<size_t>(n));
    for (float& v : note) v = amp * string.Next();
    for (long i = 0; i < rise; ++i) {
        float u = float(i + 1) / float(rise + 1);
        note[size_t(i)] *= u * u * (3 - 2 * u);
    }
    for (long i = n - damp; i < n; ++i) {
        float u = float(n - i) / float(damp);
        note[size_t(i)] *= u * u * (3 - 2 * u);
    }
    return note;
}
