#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int R = Synth::kSampleRate;

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Deterministic white noise in -1..1.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed) {}
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
};

// A sine by the two-term recurrence: one multiply per sample, no sin() in the loop.
struct SineOsc {
    double k, y1, y2;
    explicit SineOsc(double freq, double phase = 0) {
        double w = 2 * kPi * freq / R;
        k = 2 * std::cos(w);
        y1 = std::sin(phase - w);
        y2 = std::sin(phase - 2 * w);
    }
    float Next() {
        double y = k * y1 - y2;
        y2 = y1;
        y1 = y;
        return float(y);
    }
};

// A state-variable band-pass for shaped noise (stable below about R/6).
struct BandPass {
    float low = 0, band = 0;
    float Run(float x, float centre, float damping) {
        float f = float(2 * std::sin(kPi * std::min<double>(centre, R / 6.5) / R));
        low += f * band;
        float high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

// A clip under construction. Looping tracks wrap whatever runs past the end back to the start,
// so tails of the last bar sound under the first and the loop has no seam.
struct Track {
    std::vector<float> s;
    bool wrap;
    Track(double seconds, bool wrapAround) : s(size_t(std::lround(seconds * R))), wrap(wrapAround) {}
    void Add(long i, float v) {
        long n = long(s.size());
        if (wrap) {
            i %= n;
            if (i < 0) i += n;
            s[size_t(i)] += v;
        } else if (i >= 0 && i < n) {
            s[size_t(i)] += v;
        }
    }
};

struct Env {
    double attack = 0.005;   // rise, seconds
    double decayTau = 0;     // exponential decay after the attack; 0 holds the level
    double release = 0.05;   // fade to silence after the note's duration
};

double EnvAt(const Env& e, double t, double dur) {
    auto held = [&](double u) {
        double a = u < e.attack ? std::sin(0.5 * kPi * u / e.attack) : 1.0;
        if (e.decayTau > 0 && u > e.attack) a *= std::exp(-(u - e.attack) / e.decayTau);
        return a;
    };
    if (t < dur) return held(t);
    double r = (t - dur) / std::max(1e-4, e.release);
    if (r >= 1) return 0;
    return held(dur) * 0.5 * (1 + std::cos(kPi * r));
}

// The envelope of one note, sample by sample without a transcendental call per sample: the
// attack is a quarter sine, the decay a constant factor, the release a half cosine.
struct EnvGen {
    long attackN, holdN, releaseN, i = 0;
    SineOsc rise, fall;
    double decay, level = 1, releaseFrom = 0;
    EnvGen(const Env& e, double dur)
        : attackN(std::max(1L, std::lround(e.attack * R))),
          holdN(std::max(attackN, std::lround(dur * R))),
          releaseN(std::max(1L, std::lround(e.release * R))),
          rise(1.0 / (4.0 * double(attackN) / R)),
          fall(1.0 / (2.0 * double(releaseN) / R), kPi / 2),
          decay(e.decayTau > 0 ? std::exp(-1.0 / (e.decayTau * R)) : 1.0) {}
    long length() const { return holdN + releaseN; }
    float Next() {
        double a;
        if (i < attackN) {
            a = rise.Next();
        } else if (i < holdN) {
            level *= decay;
            a = level;
        } else {
            if (i == holdN) releaseFrom = level;
            a = releaseFrom * 0.5 * (1 + fall.Next());
        }
        ++i;
        return float(a);
    }
};

// A note of harmonics (amplitude per harmonic number), starting at t0.
void Tone(Track& tr, double t0, double dur, double freq, float amp, std::initializer_list<float> harmonics, Env env) {
    long start = std::lround(t0 * R);
    EnvGen eg(env, dur);
    long count = eg.length();
    std::vector<SineOsc> osc;
    std::vector<float> amps;
    int h = 1;
    for (float a : harmonics) {
        if (freq * h < R * 0.45 && a != 0) {
            osc.emplace_back(freq * h);
            amps.push_back(a);
        }
        ++h;
    }
    for (long i = 0; i < count; ++i) {
        float v = 0;
        for (size_t k = 0; k < osc.size(); ++k) v += amps[k] * osc[k].Next();
        tr.Add(start + i, amp * eg.Next() * v);
    }
}

// A tone whose frequency glides (exponentially) from f0 to f1 over its length, with vibrato.
void Glide(Track& tr, double t0, double dur, double f0, double f1, float amp, std::initializer_list<float> harmonics,
           Env env, double vibratoHz = 0, double vibratoDepth = 0) {
    long start = std::lround(t0 * R);
    long count = std::lround((dur + env.release) * R);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        double t = double(i) / R;
        double u = std::min(1.0, t / std::max(1e-4, dur));
        double f = f0 * std::pow(f1 / f0, u);
        if (vibratoHz > 0) f *= 1 + vibratoDepth * std::sin(2 * kPi * vibratoHz * t);
        phase += 2 * kPi * f / R;
        float v = 0;
        int h = 1;
        for (float a : harmonics) {
            if (f * h < R * 0.45) v += a * float(std::sin(phase * h));
            ++h;
        }
        tr.Add(start + i, amp * float(EnvAt(env, t, dur)) * v);
    }
}

// Band-passed noise whose centre moves from c0 to c1; `shape` gives the level over 0..1.
void NoiseSweep(Track& tr, double t0, double dur, double c0, double c1, float amp, float damping, uint32_t seed,
                const std::function<double(double)>& shape) {
    Noise n(seed);
    BandPass bp;
    long start = std::lround(t0 * R);
    long count = std::lround(dur * R);
    for (long i = 0; i < count; ++i) {
        double u = double(i) / double(count);
        double c = c0 * std::pow(c1 / c0, u);
        tr.Add(start + i, amp * float(shape(u)) * bp.Run(n.Next(), float(c), damping));
    }
}

void Normalise(Track& tr, float peak) {
    float m = 0;
    for (float v : tr.s) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    float g = peak / m;
    for (float& v : tr.s) v *= g;
}

// One-shots start and end at silence: a few milliseconds of fade at both ends.
void FadeEnds(Track& tr, double seconds = 0.003) {
    size_t n = std::min(tr.s.size() / 2, size_t(seconds * R));
    for (size_t i = 0; i < n; ++i) {
        float g = float(i) / float(n);
        tr.s[i] *= g;
        tr.s[tr.s.size() - 1 - i] *= g;
    }
}

// --- music

struct Chord {
    int bass;
    std::array<int, 3> tones;
};

// Four bars of four beats: a pad on the chord, a soft bass on each half bar, and a plucked
// eighth-note arpeggio an octave above the pad. The whole track is one seamless loop.
Track Music(double bpm, const std::array<Chord, 4>& chords, const std::array<int, 8>& arp, double seconds) {
    Track tr(seconds, true);
    double beat = 60.0 / bpm, bar = 4 * beat, eighth = beat / 2;
    Env pad{0.45, 0, 0.9};
    Env bass{0.012, 0.7, 0.12};
    Env pluck{0.004, 0.22, 0.12};
    for (size_t b = 0; b < chords.size(); ++b) {
        const Chord& c = chords[b];
        double t = double(b) * bar;
        for (int note : c.tones) Tone(tr, t, bar, Midi(note), 0.10f, {1.0f, 0.22f, 0.06f}, pad);
        for (int half = 0; half < 2; ++half)
            Tone(tr, t + half * 2 * beat, 2 * beat - 0.1, Midi(c.bass), 0.22f, {1.0f, 0.35f, 0.1f}, bass);
        for (int e = 0; e < 8; ++e) {
            int idx = arp[size_t(e)];
            int note = c.tones[size_t(idx % 3)] + 12 * (1 + idx / 3);
            float accent = (e % 2 == 0) ? 1.0f : 0.75f;
            Tone(tr, t + e * eighth, eighth * 1.6, Midi(note), 0.075f * accent, {1.0f, 0.3f, 0.08f}, pluck);
        }
    }
    Normalise(tr, 0.6f);
    return tr;
}

Track LevelMusic() {
    // C - Am - F - G at 84 beats a minute: 16 beats = 11.43 s.
    return Music(84, {{{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}}},
                 {0, 1, 2, 3, 2, 1, 0, 1}, 16 * 60.0 / 84);
}

Track MapMusic() {
    // F - C - Dm - Bb at 96 beats a minute: 16 beats = 10 s.
    return Music(96, {{{41, {57, 60, 65}}, {48, {55, 60, 64}}, {50, {57, 62, 65}}, {46, {58, 62, 65}}}},
                 {0, 2, 1, 2, 3, 2, 1, 2}, 16 * 60.0 / 96);
}

// --- effects

Track ButtonTap() {
    Track tr(0.06, false);
    Tone(tr, 0, 0.012, 1500, 0.8f, {1.0f, 0.2f}, {0.001, 0.008, 0.03});
    NoiseSweep(tr, 0, 0.006, 3000, 2500, 0.6f, 0.5f, 11, [](double u) { return 1 - u; });
    Normalise(tr, 0.8f);
    FadeEnds(tr, 0.001);
    return tr;
}

Track BowDraw() {
    // A creak: friction pulses that speed up as the string comes back, each ringing the wood.
    Track tr(0.55, false);
    Noise jitter(23);
    double t = 0.02;
    while (t < 0.5) {
        double u = t / 0.5;
        double rate = 45 + 60 * u;
        float level = float(std::sin(kPi * std::min(1.0, u * 1.15)) * (0.6 + 0.4 * jitter.Next()));
        Tone(tr, t, 0.001, 720 + 120 * u, std::fabs(level), {1.0f, 0.4f, 0.15f}, {0.0005, 0.004, 0.01});
        t += (1.0 / rate) * (1 + 0.15 * jitter.Next());
    }
    Glide(tr, 0.0, 0.5, 180, 230, 0.08f, {1.0f, 0.5f}, {0.08, 0, 0.05});
    Normalise(tr, 0.75f);
    FadeEnds(tr);
    return tr;
}

Track ArrowRelease() {
    // The string's twang, then the arrow's whoosh sweeping down as it leaves.
    Track tr(0.4, false);
    Tone(tr, 0, 0.02, 196, 0.5f, {1.0f, 0.5f, 0.3f, 0.15f}, {0.001, 0.06, 0.1});
    NoiseSweep(tr, 0.01, 0.38, 2800, 500, 1.0f, 0.35f, 37,
               [](double u) { return u < 0.12 ? u / 0.12 : std::pow(1 - (u - 0.12) / 0.88, 1.5); });
    Normalise(tr, 0.8f);
    FadeEnds(tr);
    return tr;
}

Track TargetHit() {
    // A thunk: a falling low tone, a short noise knock and a little wood ring.
    Track tr(0.3, false);
    Glide(tr, 0, 0.12, 150, 60, 0.9f, {1.0f, 0.3f}, {0.002, 0.06, 0.12});
    NoiseSweep(tr, 0, 0.03, 900, 400, 0.8f, 0.6f, 41, [](double u) { return 1 - u; });
    Tone(tr, 0, 0.01, 420, 0.25f, {1.0f, 0.3f}, {0.001, 0.03, 0.08});
    Normalise(tr, 0.85f);
    FadeEnds(tr);
    return tr;
}

Track Bullseye() {
    // A bright bell (inharmonic partials) answered by a fifth above.
    Track tr(1.2, false);
    auto bell = [&](double t0, double f, float amp) {
        const double ratio[] = {1.0, 2.0, 2.76, 5.4};
        const float level[] = {1.0f, 0.45f, 0.3f, 0.15f};
        const double tau[] = {0.5, 0.35, 0.22, 0.1};
        for (int k = 0; k < 4; ++k)
            Tone(tr, t0, 1.0 - t0, f * ratio[k], amp * level[k], {1.0f}, {0.002, tau[k], 0.1});
    };
    bell(0, Midi(88), 0.6f);    // E6
    bell(0.09, Midi(95), 0.45f);  // B6
    Normalise(tr, 0.75f);
    FadeEnds(tr);
    return tr;
}

Track Miss() {
    // A swish that falls away, with a dull low note under it.
    Track tr(0.45, false);
    NoiseSweep(tr, 0, 0.44, 1400, 260, 1.0f, 0.45f, 53, [](double u) { return std::sin(kPi * std::pow(u, 0.6)); });
    Glide(tr, 0.05, 0.3, 220, 150, 0.15f, {1.0f, 0.3f}, {0.03, 0, 0.08});
    Normalise(tr, 0.75f);
    FadeEnds(tr);
    return tr;
}

Track StarPop(int which) {
    // A quick upward blip with a sparkle; each star pitched higher than the last.
    const double base[] = {Midi(76), Midi(79), Midi(83)};  // E5, G5, B5
    double f = base[std::clamp(which, 1, 3) - 1];
    Track tr(0.3, false);
    Glide(tr, 0, 0.04, f * 0.6, f, 0.7f, {1.0f, 0.25f}, {0.002, 0, 0.02});
    Tone(tr, 0.04, 0.02, f, 0.7f, {1.0f, 0.25f, 0.1f}, {0.002, 0.08, 0.18});
    Tone(tr, 0.05, 0.02, f * 2, 0.2f, {1.0f}, {0.002, 0.05, 0.15});
    Normalise(tr, 0.8f);
    FadeEnds(tr);
    return tr;
}

Track WinFanfare() {
    // C5 E5 G5 then a held C6 over an E-G chord, brassy and bright.
    Track tr(1.8, false);
    std::initializer_list<float> brass = {1.0f, 0.6f, 0.4f, 0.25f, 0.15f, 0.08f};
    const int run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) Tone(tr, i * 0.15, 0.12, Midi(run[i]), 0.5f, brass, {0.01, 0, 0.04});
    Glide(tr, 0.45, 0.95, Midi(84), Midi(84), 0.55f, brass, {0.02, 1.2, 0.35}, 5.5, 0.006);
    Tone(tr, 0.45, 0.95, Midi(76), 0.22f, {1.0f, 0.4f, 0.2f}, {0.03, 1.4, 0.35});
    Tone(tr, 0.45, 0.95, Midi(79), 0.22f, {1.0f, 0.4f, 0.2f}, {0.03, 1.4, 0.35});
    Normalise(tr, 0.8f);
    FadeEnds(tr);
    return tr;
}

Track LoseTone() {
    // Three falling steps and a long sagging last note.
    Track tr(1.6, false);
    std::initializer_list<float> reed = {1.0f, 0.45f, 0.25f, 0.12f};
    const int steps[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) Tone(tr, i * 0.3, 0.24, Midi(steps[i]), 0.5f, reed, {0.015, 0, 0.05});
    Glide(tr, 0.9, 0.55, Midi(64), Midi(62.5), 0.5f, reed, {0.02, 0, 0.15}, 5, 0.012);
    Normalise(tr, 0.75f);
    FadeEnds(tr);
    return tr;
}

Track TimeWarning() {
    // One second: an alert beep and a tick half-way; looped, it counts the seconds down.
    Track tr(1.0, false);
    Tone(tr, 0.0, 0.09, 1046.5, 0.6f, {1.0f, 0.0f, 0.3f, 0.0f, 0.12f}, {0.003, 0, 0.02});
    Tone(tr, 0.5, 0.004, 2000, 0.25f, {1.0f, 0.3f}, {0.0005, 0.006, 0.015});
    Normalise(tr, 0.75f);
    FadeEnds(tr, 0.002);
    return tr;
}

Track Tick() {
    Track tr(0.08, false);
    Tone(tr, 0, 0.004, 2000, 0.6f, {1.0f, 0.3f}, {0.0005, 0.008, 0.02});
    NoiseSweep(tr, 0, 0.004, 3000, 2500, 0.3f, 0.5f, 71, [](double u) { return 1 - u; });
    Normalise(tr, 0.7f);
    FadeEnds(tr, 0.001);
    return tr;
}

struct Maker {
    Synth::Entry entry;
    std::function<Track()> make;
};

const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        {{"levelMusic", 16 * 60.0 / 84, true, "soft background loop, C Am F G"}, LevelMusic},
        {{"mapMusic", 16 * 60.0 / 96, true, "lighter background loop, F C Dm Bb"}, MapMusic},
        {{"buttonTap", 0.06, false, "button tap click"}, ButtonTap},
        {{"getUpArrow", 0.55, false, "bow draw creak"}, BowDraw},
        {{"shootArrow", 0.4, false, "string twang and arrow whoosh"}, ArrowRelease},
        {{"rightShoot", 0.3, false, "target hit thunk"}, TargetHit},
        {{"bullseye", 1.2, false, "bullseye chime"}, Bullseye},
        {{"wrongShoot", 0.45, false, "miss swish"}, Miss},
        {{"star1", 0.3, false, "first star pop"}, [] { return StarPop(1); }},
        {{"star2", 0.3, false, "second star pop"}, [] { return StarPop(2); }},
        {{"star3", 0.3, false, "third star pop"}, [] { return StarPop(3); }},
        {{"levelWin", 1.8, false, "level won fanfare"}, WinFanfare},
        {{"levelFailed", 1.6, false, "level lost tone"}, LoseTone},
        {{"timeWarning", 1.0, true, "countdown alert, one beep a second when looped"}, TimeWarning},
        {{"countdownTick", 0.08, false, "countdown tick"}, Tick},
    };
    return makers;
}

}  // namespace

const std::vector<Synth::Entry>& Synth::Catalog() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        for (const auto& m : Makers()) out.push_back(m.entry);
        return out;
    }();
    return entries;
}

bool Synth::Has(const std::string& name) {
    for (const auto& m : Makers())
        if (m.entry.name == name) return true;
    return false;
}

std::shared_ptr<AudioClip> Synth::Generate(const std::string& name) {
    for (const auto& m : Makers())
        if (m.entry.name == name) return std::make_shared<AudioClip>(name, m.make().s, kSampleRate);
    return nullptr;
}

}  // namespace engine
