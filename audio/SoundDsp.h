#pragma once
// The small signal-processing parts the game's sounds are built from: seeded noise, a table
// oscillator, filters, a tuned resonator for wood and metal modes, a plucked string and a note
// envelope. Everything is deterministic (no std:: distributions, no clock) so a clip is the same
// samples on every run. All frequencies in Hz, times in seconds, at SoundDsp::kRate.
#include <cstddef>
#include <cstdint>
#include <vector>

class SoundDsp {
public:
    static constexpr int kRate = 44100;
    static constexpr double kPi = 3.14159265358979323846;

    // Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
    static double Midi(double note);
    // dBFS to linear gain.
    static double Db(double db);
    // A gentle saturation: near-linear below about 0.5, never beyond +-1.
    static float SoftClip(float x);

    // White noise in -1..1 from a 32-bit LCG, plus a uniform 0..1 for musical choices.
    struct Noise {
        uint32_t state;
        explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
        float Next() {
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
        }
        double Unit() { return 0.5 * (double(Next()) + 1.0); }
        int Below(int n) { return n <= 1 ? 0 : int(Unit() * n * 0.999999); }
    };

    // One-pole low-pass (and its complement, the high-pass).
    struct OnePole {
        float a = 1, z = 0;
        OnePole() = default;
        explicit OnePole(double cutoff) { Set(cutoff); }
        void Set(double cutoff);
        float Low(float x) { return z += a * (x - z); }
        float High(float x) { return x - Low(x); }
    };

    // A state-variable filter (topology-preserving form, stable at any cutoff below Nyquist).
    struct Svf {
        double g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
        double ic1 = 0, ic2 = 0;
        float low = 0, band = 0, high = 0;
        Svf() = default;
        Svf(double cutoff, double q) { Set(cutoff, q); }
        void Set(double cutoff, double q);
        void Run(float x);
    };

    // A two-pole resonator ringing at `freq` and decaying by 60 dB in `decay` seconds: one mode
    // of a wooden limb, a straw bale or a bell. Unity peak gain for an impulse of 1.
    struct Resonator {
        float b0 = 0, a1 = 0, a2 = 0, y1 = 0, y2 = 0;
        Resonator(double freq, double decay);
        float Run(float x) {
            float y = b0 * x + a1 * y1 - a2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    // A band-limited periodic wave held as one cycle of summed harmonics; read with linear
    // interpolation at any pitch. Harmonics above `maxFreq` of the highest note are the caller's
    // concern: the tables below stay soft enough for the game's registers.
    class Table {
    public:
        explicit Table(const std::vector<float>& harmonics);
        float At(uint32_t phase) const {
            uint32_t i = phase >> kFracBits;
            float f = float(phase & kFracMask) * (1.0f / float(kFracMask + 1));
            return data_[i] + f * (data_[i + 1] - data_[i]);
        }
        static uint32_t Step(double freq) { return uint32_t(freq / kRate * 4294967296.0); }

    private:
        static constexpr int kBits = 11;
        static constexpr int kFracBits = 32 - kBits;
        static constexpr uint32_t kFracMask = (1u << kFracBits) - 1;
        std::vector<float> data_;  // 2^kBits samples and one guard
    };

    // A note's level over time: a rise, an exponential fall towards a sustain level, and after
    // the held time a smooth release to silence. Sample by sample, no transcendental per sample.
    struct Envelope {
        double attack = 0.005;
        double decay = 0.2;     // seconds to fall by 60 dB towards `sustain`; 0 holds the level
        double sustain = 0.0;
        double release = 0.05;
    };
    class EnvelopeRun {
    public:
        EnvelopeRun(const Envelope& e, double held);
        long length() const { return holdN_ + releaseN_; }
        // Writes the whole envelope, length() samples.
        void Fill(float* out) const;

    private:
        long attackN_, holdN_, releaseN_;
        double sustain_, fall_;
    };

    // A plucked string (a noise burst circulating in a tuned, damped delay line). `brightness`
    // 0..1 sets the pluck's colour, `decay` the seconds to fall by 60 dB.
    class Pluck {
    public:
        Pluck(double freq, double decay, double brightness, uint32_t seed);
        // A whole note `seconds` long times `amp`: a 1.5 ms rise (no click, even at a loop's
        // seam) and damped over its last 60 ms.
        static std::vector<float> Note(double freq, double seconds, float amp, double decay, double brightness,
                                       uint32_t seed);
        float Next() {
            float x = line_[pos_];
            float avg = 0.5f * (x + last_);
            last_ = x;
            float y = coef_ * avg + apIn_ - coef_ * apOut_;
            apIn_ = avg;
            apOut_ = y;
            line_[pos_] = y * loss_;
            if (++pos_ == line_.size()) pos_ = 0;
            return x;
        }

    private:
        std::vector<float> line_;
        size_t pos_ = 0;
        float loss_ = 1, coef_ = 0;            // loop gain per round trip, fractional-delay all-pass
        float last_ = 0, apIn_ = 0, apOut_ = 0;
    };
};
