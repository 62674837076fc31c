#include "audio/EffectSounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "audio/SoundDsp.h"
#include "audio/SoundTone.h"

namespace {

using D = SoundDsp;
constexpr double kPi = D::kPi;

// A brass-like tone: dark when soft, bright when pushed; fanfares crossfade the two by level.
const D::Table& BrassDark() {
    static const D::Table t({1.0f, 0.45f, 0.2f, 0.09f, 0.04f, 0.02f});
    return t;
}
const D::Table& BrassBright() {
    static const D::Table t({1.0f, 0.8f, 0.62f, 0.48f, 0.36f, 0.26f, 0.18f, 0.12f, 0.08f, 0.05f, 0.03f});
    return t;
}

enum class Band { Low, Pass, High };

// Filtered noise: centre glides from c0 to c1 over `dur`, level by `shape(u)` for u in 0..1.
void NoiseBurst(SoundBuffer& b, double t0, double dur, double c0, double c1, double q, Band band, float amp,
                uint32_t seed, const std::function<double(double)>& shape) {
    D::Noise noise(seed);
    D::Svf f(c0, q);
    long start = SoundBuffer::Index(t0);
    long n = std::max(1L, SoundBuffer::Index(dur));
    const long taper = std::min(n / 4, SoundBuffer::Index(0.004));  // never stops on a cliff
    for (long i = 0; i < n; ++i) {
        double u = double(i) / double(n);
        if ((i & 15) == 0) f.Set(c0 * std::pow(c1 / c0, u), q);
        f.Run(noise.Next());
        float v = band == Band::Low ? f.low : band == Band::Pass ? f.band : f.high;
        float end = i >= n - taper ? float(n - i) / float(taper + 1) : 1.0f;
        b.Add(start + i, amp * end * float(shape(u)) * v);
    }
}

// A bank of modes (frequency, 60 dB decay, gain) rung by an excitation signal starting at t0.
struct Mode {
    double freq, decay;
    float gain;
};
void Ring(SoundBuffer& b, double t0, const std::vector<float>& excitation, double tail, std::initializer_list<Mode> modes) {
    long start = SoundBuffer::Index(t0);
    long n = long(excitation.size()) + SoundBuffer::Index(tail);
    for (const Mode& m : modes) {
        D::Resonator r(m.freq, m.decay);
        for (long i = 0; i < n; ++i) {
            float x = i < long(excitation.size()) ? excitation[size_t(i)] : 0.0f;
            b.Add(start + i, m.gain * r.Run(x));
        }
    }
}

// A short tap of noise, for striking a resonator: `ms` long, softened by a one-pole.
std::vector<float> Strike(double ms, double cutoff, uint32_t seed) {
    D::Noise noise(seed);
    D::OnePole lp(cutoff);
    std::vector<float> e(size_t(std::max(1L, SoundBuffer::Index(ms / 1000.0))));
    for (size_t i = 0; i < e.size(); ++i) {
        double u = double(i) / double(e.size());
        e[i] = lp.Low(noise.Next()) * float(std::sin(kPi * u));
    }
    return e;
}

double Decay(double u, double rate) { return std::exp(-rate * u); }

// How loud the level music sounds as the music player plays it (at half the effects' volume):
// its whole-track ear-weighted level (ClipStats::loudnessMean less 6 dB; write_sounds prints it,
// the sound tests hold the effects to the real track). Every effect is finished at a set number
// of dB above it: the hit a few dB over the music, the centre and the chimes a little more, the
// win jingle most, the loss well under the win.
constexpr double kMusicBed = -26.9;
double OverBed(double db) { return kMusicBed + db; }

// The thunk of an arrow into a straw boss, in two parts. The bale takes the blow a few
// milliseconds after the point meets the face: a falling boom with its second mode that settles
// for a good part of a second, and a soft push of air.
void ThunkBody(SoundBuffer& b) {
    const double at = 0.005;
    SoundTone body;
    body.freq = 74;
    body.startRatio = 1.9;
    body.glide = 0.045;
    body.amp = 0.85f;
    body.env = {0.002, 0.75, 0, 0.08};
    body.held = 0.5;
    body.Play(b, at);
    SoundTone second = body;
    second.freq = 121;
    second.startRatio = 1.6;
    second.amp = 0.35f;
    second.env = {0.002, 0.4, 0, 0.06};
    second.held = 0.3;
    second.Play(b, at + 0.001);
    NoiseBurst(b, at, 0.09, 900, 220, 0.7, Band::Low, 1.1f, 101,
               [](double u) { return std::min(1.0, u * 25) * std::pow(1 - u, 2.0); });
}

// And what strikes first, over it: the point punching through the paper face (a short papery
// crack), the shaft knocking like wood as it stops, a crackle of straw and the shaft's quiver.
// `bright` 0..1 is the hard centre: a sharper, higher crack and a harder knock.
void ThunkStrike(SoundBuffer& b, float bright) {
    NoiseBurst(b, 0, 0.006 + 0.003 * bright, 3200 + 2600 * bright, 1900 + 1800 * bright, 0.9, Band::Pass,
               2.0f + 0.3f * bright, 107, [](double u) { return 1 - u; });
    Ring(b, 0.0015, Strike(1.0, 5000, 109), 0.15,
         {{560 + 160 * bright, 0.07, 0.1f + 0.04f * bright},
          {1240 + 380 * bright, 0.045, 0.07f + 0.05f * bright},
          {2230 + 900 * bright, 0.03, 0.025f + 0.05f * bright}});
    // Straw: many tiny scratches, thinning out as the bale settles.
    D::Noise grains(202);
    std::vector<float> crackle(size_t(SoundBuffer::Index(0.3)), 0.0f);
    double t = 0.003;
    while (t < 0.28) {
        long at = SoundBuffer::Index(t);
        float g = float(std::exp(-t / 0.08) * (0.5 + 0.5 * grains.Unit()));
        for (long k = 0; k < 40 && at + k < long(crackle.size()); ++k) crackle[size_t(at + k)] += g * grains.Next();
        t += 0.0008 + 0.004 * grains.Unit() * (1 + t * 20);
    }
    D::Svf straw(2400, 1.1);
    for (float& v : crackle) {
        straw.Run(v);
        v = straw.band;
    }
    b.Mix(crackle, 0, 0.35f);
    // The shaft: a wooden quiver whose pitch is set by the length left out of the straw.
    Ring(b, 0.004, Strike(1.5, 3000, 303), 0.45, {{236, 0.4, 0.12f}, {648, 0.2, 0.06f}, {1290, 0.09, 0.03f}});
}

// The whole thunk. The body's first instant is rounded off (the bale gives a little), which
// leaves it louder for the same peak and adds overtones to the boom that small speakers can
// play; the strike lands on top of it unrounded, crisp.
SoundBuffer ThunkClip(float bright) {
    SoundBuffer b(0.7, false);
    ThunkBody(b);
    b.Finish(0.0);
    b.Saturate(1.6f);  // the body's peak is now 1 / 1.6
    ThunkStrike(b, bright);
    b.LowPass(8000 + 3000 * bright);
    return b;
}

}  // namespace

SoundBuffer EffectSounds::ButtonTap() {
    SoundBuffer b(0.12, false);
    SoundTone pop;
    pop.freq = 640;
    pop.startRatio = 1.7;
    pop.glide = 0.018;
    pop.amp = 1.0f;
    pop.env = {0.0012, 0.07, 0, 0.01};
    pop.held = 0.09;
    pop.Play(b, 0);
    SoundTone wood = pop;
    wood.freq = 640 * 2.71;
    wood.amp = 0.18f;
    wood.env.decay = 0.025;
    wood.Play(b, 0);
    NoiseBurst(b, 0, 0.005, 3500, 2000, 0.7, Band::Low, 0.35f, 7, [](double u) { return 1 - u; });
    b.LowPass(5000);
    b.FinishLoudness(OverBed(2), 0.002);
    return b;
}

SoundBuffer EffectSounds::BowDraw() {
    const double len = 0.8, pull = 0.68;
    SoundBuffer b(len, false);
    // Stick-slip: the limbs creak in little catches that come faster as the draw goes on.
    auto swell = [pull](double t) {
        double in = std::min(1.0, t / 0.12), out = std::clamp((pull - t) / 0.1, 0.0, 1.0);
        return in * in * (0.55 + 0.45 * t / pull) * std::sqrt(out);
    };
    D::Noise jitter(17);
    std::vector<float> catches(size_t(SoundBuffer::Index(len)), 0.0f);
    double t = 0.01;
    while (t < pull) {
        float g = float(swell(t) * (0.45 + 0.55 * jitter.Unit()));
        long at = SoundBuffer::Index(t);
        for (long k = 0; k < 26 && at + k < long(catches.size()); ++k)
            catches[size_t(at + k)] += g * jitter.Next() * float(1 - k / 26.0);
        double rate = 38 + 55 * (t / pull);
        t += (1.0 / rate) * (0.7 + 0.6 * jitter.Unit());
    }
    Ring(b, 0, catches, 0.1,
         {{318, 0.09, 0.9f}, {577, 0.07, 0.7f}, {947, 0.05, 0.45f}, {1433, 0.035, 0.28f}, {2189, 0.02, 0.12f}});
    // The string under rising tension: a faint hum that climbs, and the rub of glove on string.
    SoundTone hum;
    hum.freq = 196;
    hum.startRatio = 0.8;
    hum.glide = pull;
    hum.amp = 0.05f;
    hum.env = {0.25, 0, 1, 0.1};
    hum.held = pull - 0.1;
    static const D::Table string({1.0f, 0.5f, 0.3f, 0.15f});
    hum.table = &string;
    hum.Play(b, 0);
    NoiseBurst(b, 0, pull + 0.05, 1100, 2300, 1.6, Band::Pass, 0.5f, 29,
               [&](double u) { return 0.6 * swell(u * (pull + 0.05)); });
    b.LowPass(7000);
    b.FinishLoudness(OverBed(4));
    return b;
}

SoundBuffer EffectSounds::Release() {
    SoundBuffer b(0.75, false);
    // The twang: a stiff string's partials sit a little sharp of the harmonic series, the high
    // ones die first, and the whole pitch settles as the tension lets go.
    const double f0 = 108, stiffness = 0.0009, pluckPoint = 0.17;
    for (int n = 1; n <= 12; ++n) {
        SoundTone p;
        p.freq = f0 * n * std::sqrt(1 + stiffness * n * n);
        p.startRatio = 1.035;
        p.glide = 0.04;
        p.amp = float(std::fabs(std::sin(kPi * n * pluckPoint)) / std::pow(n, 0.9)) * 0.7f;
        p.env = {0.0008, 0.45 / (1 + 0.35 * n), 0, 0.05};
        p.held = 0.5;
        p.Play(b, 0);
    }
    // The limbs' thump and the string slapping the arm guard.
    SoundTone thump;
    thump.freq = 52;
    thump.startRatio = 1.5;
    thump.glide = 0.04;
    thump.amp = 0.55f;
    thump.env = {0.002, 0.12, 0, 0.04};
    thump.held = 0.1;
    thump.Play(b, 0);
    NoiseBurst(b, 0, 0.008, 3000, 1500, 0.7, Band::Low, 0.5f, 41, [](double u) { return 1 - u; });
    // The whoosh falls in pitch as the arrow leaves, with the flutter of the fletching.
    D::Noise flutter(43);
    NoiseBurst(b, 0.015, 0.6, 2600, 650, 1.0, Band::Pass, 1.0f, 47, [&](double u) {
        double t = u * 0.6;
        double rise = std::pow(std::min(1.0, t / 0.09), 1.5);
        double fall = t < 0.09 ? 1.0 : std::exp(-(t - 0.09) / 0.13);
        return rise * fall * (1 + 0.22 * std::sin(2 * kPi * 37 * t));
    });
    b.LowPass(9000);
    b.FinishLoudness(OverBed(5));
    return b;
}

SoundBuffer EffectSounds::Hit() {
    SoundBuffer b = ThunkClip(0.0f);
    b.FinishLoudness(OverBed(5));
    return b;
}

SoundBuffer EffectSounds::CentreHit() {
    SoundBuffer b(1.8, false);
    b.Mix(ThunkClip(1.0f).samples(), 0, 1.0f);
    // A bright ring: a bell's inharmonic partials, each a slightly detuned pair so it shimmers,
    // answered by a fifth above.
    auto bell = [&](double t0, double f, float amp) {
        SoundTone p;
        p.freq = f;
        p.amp = amp;
        p.env = {0.0015, 0, 0, 0.05};
        p.held = 1.7 - t0 - 0.05;
        p.PlayPartials(b, t0,
                       {{1.0, 1.0f, 1.5}, {2.01, 0.5f, 1.0}, {2.76, 0.4f, 0.8}, {4.07, 0.22f, 0.5}, {5.43, 0.13f, 0.32},
                        {6.79, 0.07f, 0.2}},
                       0.5f, {-1.2, 1.2});
    };
    bell(0.015, D::Midi(88), 0.22f);  // E6
    bell(0.11, D::Midi(95), 0.13f);   // B6
    b.Room(1.1, 0.18f);
    b.LowPass(11000);
    b.FinishLoudness(OverBed(6));
    return b;
}

SoundBuffer EffectSounds::Miss() {
    SoundBuffer b(0.55, false);
    SoundTone body;
    body.freq = 48;
    body.startRatio = 2.1;
    body.glide = 0.07;
    body.amp = 0.8f;
    body.env = {0.003, 0.2, 0, 0.05};
    body.held = 0.2;
    body.Play(b, 0);
    NoiseBurst(b, 0, 0.25, 420, 200, 0.7, Band::Low, 1.6f, 61, [](double u) { return Decay(u, 9) * std::min(1.0, u * 80); });
    NoiseBurst(b, 0.005, 0.12, 700, 500, 1.0, Band::Pass, 0.25f, 67, [](double u) { return Decay(u, 6); });
    b.LowPass(2200);
    b.FinishLoudness(OverBed(3));
    return b;
}

SoundBuffer EffectSounds::Star(int which) {
    which = std::clamp(which, 1, 3);
    const double notes[] = {84, 88, 91};  // C6, E6, G6: a rising major chord across the three
    double f = D::Midi(notes[which - 1]);
    SoundBuffer b(1.0, false);
    // A glockenspiel bar's partials with a warm octave below; a grace note a fourth under leads in.
    auto chime = [&](double t0, double freq, float amp) {
        SoundTone p;
        p.freq = freq;
        p.amp = amp;
        p.env = {0.0015, 0, 0, 0.06};
        p.held = 0.85 - t0;
        p.PlayPartials(b, t0, {{1.0, 1.0f, 0.9}, {2.76, 0.3f, 0.3}, {5.40, 0.1f, 0.12}});
        SoundTone warm;
        warm.freq = freq * 0.5;
        warm.amp = amp * 0.25f;
        warm.env = {0.004, 0.6, 0, 0.06};
        warm.held = 0.85 - t0;
        warm.Play(b, t0);
    };
    chime(0, f * std::pow(2.0, -5.0 / 12), 0.35f);
    chime(0.06, f, 0.8f);
    if (which == 3) chime(0.12, f * 2, 0.25f);  // the last star sparkles an octave up
    b.Room(0.9, 0.2f);
    b.LowPass(12000);
    b.FinishLoudness(OverBed(7));
    return b;
}

SoundBuffer EffectSounds::WinFanfare() {
    SoundBuffer b(2.6, false);
    auto horn = [&](double t0, double note, double held, float amp, bool vibrato) {
        for (double cents : {-4.0, 4.0}) {
            SoundTone p;
            p.freq = D::Midi(note + cents / 100);
            p.amp = amp * 0.5f;
            p.startRatio = std::pow(2.0, -0.35 / 12);  // lips find the note from a little below
            p.glide = 0.03;
            p.env = {0.025, vibrato ? 1.6 : 0.5, vibrato ? 0.55 : 0.7, vibrato ? 0.45 : 0.06};
            p.held = held;
            p.table = &BrassDark();
            p.bright = &BrassBright();
            if (vibrato) {
                p.vibratoHz = 5.2;
                p.vibratoDepth = 0.004;
                p.vibratoDelay = 0.25;
            }
            p.Play(b, t0);
        }
    };
    // G4 C5 E5 as a triplet pickup, G5, then a held C major chord with C6 on top.
    const double pickup[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) horn(i * 0.12, pickup[i], 0.09, 0.6f, false);
    horn(0.36, 79, 0.2, 0.7f, false);
    for (double note : {72.0, 76.0, 79.0}) horn(0.62, note, 1.25, 0.32f, true);
    horn(0.62, 84, 1.25, 0.42f, true);
    // A timpani stroke on the chord and a small bell on top.
    SoundTone drum;
    drum.freq = D::Midi(36);
    drum.startRatio = 1.25;
    drum.glide = 0.05;
    drum.amp = 0.5f;
    drum.env = {0.003, 0.9, 0, 0.2};
    drum.held = 0.9;
    drum.Play(b, 0.62);
    NoiseBurst(b, 0.62, 0.04, 900, 400, 0.8, Band::Low, 0.3f, 83, [](double u) { return 1 - u; });
    SoundTone ding;
    ding.freq = D::Midi(96);
    ding.env = {0.002, 0, 0, 0.1};
    ding.held = 1.6;
    ding.PlayPartials(b, 0.63, {{1.0, 0.12f, 1.0}, {2.76, 0.04f, 1.0}});
    b.Room(1.4, 0.22f);
    b.LowPass(6500);
    b.FinishLoudness(OverBed(10));
    return b;
}

SoundBuffer EffectSounds::FailJingle() {
    SoundBuffer b(2.3, false);
    // Three falling steps on a muted horn, each swelling open and closing again, then a long
    // last note that sags with a slow vibrato; a soft low pluck ends it.
    auto horn = [&](double t0, double note, double held, double droop, bool vibrato) {
        for (double cents : {-5.0, 5.0}) {
            SoundTone p;
            p.freq = D::Midi(note + cents / 100);
            p.startRatio = std::pow(2.0, droop / 12);
            p.glide = droop != 0 ? held : 0.03;
            p.amp = 0.3f;
            // Each note swells and sinks at once: a sigh, not a held call.
            p.env = {0.02, vibrato ? 0.9 : 0.3, vibrato ? 0.12 : 0.05, 0.18};
            p.held = held;
            p.table = &BrassDark();
            if (vibrato) {
                p.vibratoHz = 4.5;
                p.vibratoDepth = 0.008;
                p.vibratoDelay = 0.15;
            }
            p.Play(b, t0);
        }
    };
    horn(0.0, 67, 0.24, 0, false);  // G4
    horn(0.33, 66, 0.24, 0, false);  // F#4
    horn(0.66, 65, 0.24, 0, false);  // F4
    horn(0.99, 64 - 0.4, 0.75, 0.4, true);  // E4, sagging from a little above to a little under
    b.Mix(D::Pluck::Note(D::Midi(40), 1.2, 0.35f, 1.2, 0.25, 97), SoundBuffer::Index(0.99), 1.0f);  // E2
    b.Room(1.2, 0.2f);
    b.LowPass(5000);
    b.FinishLoudness(OverBed(7));
    return b;
}

SoundBuffer EffectSounds::TimeWarning() {
    SoundBuffer b(1.0, true);
    // A wood block: tick on the second, tock on the half; a soft high beep with the tick.
    Ring(b, 0, Strike(0.7, 6000, 111), 0.12, {{2350, 0.05, 0.8f}, {3720, 0.03, 0.35f}, {5120, 0.015, 0.15f}});
    Ring(b, 0.5, Strike(0.7, 5000, 113), 0.12, {{1720, 0.06, 0.8f}, {2860, 0.035, 0.3f}, {4150, 0.015, 0.12f}});
    SoundTone beep;
    beep.freq = 1760;
    beep.env = {0.004, 0.25, 0.2, 0.04};
    beep.held = 0.09;
    beep.PlayPartials(b, 0, {{1.0, 0.28f, 0.25}, {2.0, 0.05f, 0.25}});
    b.LowPass(9000);
    b.FinishLoudness(OverBed(2));
    return b;
}
