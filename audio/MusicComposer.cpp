/*
 * Turns a style (seed, tempo, tonic, sections of chords) into one finished stereo-agnostic buffer
 * of music by layering pads, bass, arpeggio, percussion and tune into it. Compose flattens the
 * sections into a timed bar list, and each layer walks that list or the sections and mixes its
 * notes in at computed times. Pitches stay as scale steps relative to a chord degree until
 * ScaleNote turns them into MIDI notes. Random choices come from generators seeded by the style or
 * by constants, so the order of draws is part of the result: an extra draw changes what follows it
 * on the same generator.
 */
#include "audio/MusicComposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "audio/SoundDsp.h"
#include "audio/SoundTone.h"

namespace {

using D = SoundDsp;

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// Rounds down for negative a, where plain C++ division rounds towards zero; b must be positive.
// FloorDiv(-1, 7) gives -1, so a step just below the tonic lands in the octave below.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The MIDI note of a scale step counted from the tonic (7 steps an octave, negative below).
int ScaleNote(int tonic, int step) {
    int octave = FloorDiv(step, 7);
    // After the floor division the index is within 0 to 6 even for negative steps. Step -2 gives
    // octave -1 and index 5, so the note is tonic - 12 + 9.
    return tonic + 12 * octave + kMajor[step - 7 * octave];
}

// Works in scale steps, not semitones: root, third and fifth lie 0, 2 and 4 steps above the degree
// in whatever octave. The second modulo keeps the remainder non-negative when step is below
// degree.
bool IsChordTone(int step, int degree) {
    int r = ((step - degree) % 7 + 7) % 7;
    return r == 0 || r == 2 || r == 4;
}

// Searches outwards from step, trying upwards first, so a tie goes to the higher note. A chord
// tone is at most one step away and a root at most three, so the offsets up to 4 always find one
// and the final return is only a fallback.
int NearestChordTone(int step, int degree, bool rootOnly = false) {
    for (int d : {0, 1, -1, 2, -2, 3, -3, 4, -4}) {
        int s = step + d;
        if (rootOnly ? ((s - degree) % 7 + 7) % 7 == 0 : IsChordTone(s, degree)) return s;
    }
    return step;
}

struct Bar {
    int degree;
    // Points into the style's own section list, so the style must stay alive and unchanged while
    // the bars are in use.
    const MusicComposer::Section* section;
    int inSection;  // bar number within its section
    bool lastOfSection;
    double t0;      // seconds
};

// Times are in beats counted from the section's first bar, because SectionTune passes bar number
// times 4 and Compose adds the section's start time. The step is relative to the tonic an octave
// above the style's.
struct MelodyNote {
    double beat;  // from the start of the phrase's first bar
    double beats;
    int step;
    float velocity;
};

// The walk's state: where the tune is and the randomness it draws on.
struct Walk {
    D::Noise rng;
    int step = 4;
    // Limits in scale steps for a free move. With tonic 55 the tune counts from 67, so steps 0 to
    // 11 span MIDI notes 67 to 86.
    static constexpr int kLow = 0, kHigh = 11, kCentre = 5;
    explicit Walk(uint32_t seed) : rng(seed) {}

    // Returns a candidate without storing it; the caller first fits it to the chord and then
    // writes step itself.
    int NextStep() {
        // Mostly steps, some skips, a rare leap; pulled back towards the middle of the range.
        static constexpr int moves[] = {-1, 1, -1, 1, -2, 2, 0, -1, 1, -3, 3, -2, 2, 4, -4};
        // Repeated entries set the odds: single steps fill six of the fifteen slots. The moves sum
        // to zero, so the table itself has no drift up or down.
        int m = moves[rng.Below(int(std::size(moves)))];
        // A rising move that would land above step 8 is turned round half the time; the next line
        // does the same for falling moves that would land below step 1.
        if (step + m > kCentre + 3 && m > 0 && rng.Unit() < 0.5) m = -m;
        if (step + m < kCentre - 4 && m < 0 && rng.Unit() < 0.5) m = -m;
        int s = step + m;
        // Reflects at the edge instead of stopping there, so the tune does not stick to its
        // limits: from step 10 a move of 3 reaches 13 and folds back to 9.
        if (s > kHigh) s = 2 * kHigh - s;
        if (s < kLow) s = 2 * kLow - s;
        return std::clamp(s, kLow, kHigh);
    }
};

// One bar of tune over a chord, in eighths. `cadence` bars end long on a chord tone (the root at
// the end of a section).
std::vector<MelodyNote> TuneBar(Walk& w, int degree, double barBeat, bool cadence, bool final) {
    // Lengths are in eighths, and each row must add up to 8 to fill the bar exactly; the same
    // holds for the ending rows.
    static const std::vector<std::vector<int>> flow = {{2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 2, 2}, {4, 2, 2},
                                                       {2, 2, 4},    {3, 3, 2},    {1, 1, 2, 2, 2}, {2, 2, 2, 1, 1}};
    static const std::vector<std::vector<int>> ending = {{2, 2, 4}, {4, 4}, {8}, {2, 6}, {3, 5}};
    const auto& rhythm = cadence ? ending[size_t(w.rng.Below(int(ending.size())))]
                                 : flow[size_t(w.rng.Below(int(flow.size())))];
    std::vector<MelodyNote> out;
    int pos = 0;
    for (size_t k = 0; k < rhythm.size(); ++k) {
        int len = rhythm[k];
        // Positions 0 and 4 are the first and third beats. Notes there are pulled onto the chord,
        // while the others may pass between chord tones.
        bool strong = pos % 4 == 0;
        bool last = k + 1 == rhythm.size();
        int s = w.NextStep();
        if (strong) s = NearestChordTone(s, degree);
        if (cadence && last) s = NearestChordTone(s, degree, final);
        // The clamp is two steps wider than the walk's range, so a one-step pull onto a chord tone
        // just past the edge is kept.
        w.step = std::clamp(s, Walk::kLow - 2, Walk::kHigh + 2);
        // A rest still moves the walk and takes up its time. The first and last notes are never
        // rests, so a bar is never empty and a cadence always sounds its closing note.
        bool rest = !strong && !last && w.rng.Unit() < 0.12;
        if (!rest) {
            float vel = (pos == 0 ? 1.0f : strong ? 0.85f : 0.7f) * float(0.92 + 0.16 * w.rng.Unit());
            out.push_back({barBeat + pos * 0.5, len * 0.5, w.step, vel});
        }
        pos += len;
    }
    return out;
}

// The same rhythm and contour moved onto another chord: strong notes settle on its tones.
std::vector<MelodyNote> Echo(const std::vector<MelodyNote>& bar, double beatShift, int fromDegree, int toDegree) {
    // Moves by the difference in degree but at most three steps, so a change from degree 0 to 5
    // lifts the tune by 3 rather than 5. Nothing is drawn from the walk here.
    int shift = std::clamp(toDegree - fromDegree, -3, 3);
    std::vector<MelodyNote> out;
    for (MelodyNote n : bar) {
        n.beat += beatShift;
        n.step = std::clamp(n.step + shift, Walk::kLow, Walk::kHigh);
        // Beats are multiples of 0.5, which doubles hold exactly, so comparing with zero is
        // reliable. The shift can leave a strong note off the new chord, so it is pulled on again.
        if (std::fmod(n.beat, 2.0) == 0) n.step = NearestChordTone(n.step, toDegree);
        out.push_back(n);
    }
    return out;
}

// A whole section's tune: four-bar phrases (call, call moved, call again on the third chord,
// cadence); the second phrase of a long section keeps the first one's opening and answers it.
std::vector<MelodyNote> SectionTune(Walk& w, const std::vector<int>& chords) {
    // In an eight-bar section bars 0, 1, 3 and 7 are newly made; 2 copies 0, 4 copies 0, 5 copies
    // 1 and 6 copies 4. A source bar always comes earlier, so it is already filled.
    std::vector<MelodyNote> tune;
    std::vector<std::vector<MelodyNote>> bars(chords.size());
    for (size_t b = 0; b < chords.size(); ++b) {
        double beat = double(b) * 4;
        bool cadence = b % 4 == 3;
        // Takes effect only in a cadence bar, so a section closes on the root-seeking ending only
        // when its length is a multiple of four.
        bool final = b + 1 == chords.size();
        if (b % 4 == 2) {
            bars[b] = Echo(bars[b - 2], 8, chords[b - 2], chords[b]);
        } else if (b >= 4 && b % 4 < 2) {
            bars[b] = Echo(bars[b - 4], 16, chords[b - 4], chords[b]);
        } else {
            bars[b] = TuneBar(w, chords[b], beat, cadence, final);
        }
        // After an echoed bar the walk has not moved, so it is set to the last note heard;
        // otherwise the next new bar would start from an older pitch.
        if (!bars[b].empty()) w.step = bars[b].back().step;
        tune.insert(tune.end(), bars[b].begin(), bars[b].end());
    }
    return tune;
}

// Three pad notes that move as little as possible from the last chord's.
std::array<int, 3> Voice(const std::array<int, 3>& previous, int tonic, int degree) {
    std::array<int, 3> pcs = {ScaleNote(tonic, degree) % 12, ScaleNote(tonic, degree + 2) % 12, ScaleNote(tonic, degree + 4) % 12};
    std::array<int, 3> order = {0, 1, 2}, best = previous;
    int bestCost = 1 << 30;
    // The order starts sorted, so next_permutation goes through all six ways of giving the three
    // chord tones to the three voices.
    do {
        std::array<int, 3> v{};
        int cost = 0;
        for (int k = 0; k < 3; ++k) {
            int p = previous[size_t(k)];
            int n = p - ((p - pcs[size_t(order[size_t(k)])]) % 12 + 12) % 12;  // at or below p
            // Picks the nearer octave, so no voice moves more than six semitones. From 55 to pitch
            // class 9 the note below is 45, ten away, so 57 is used.
            if (p - n > 6) n += 12;
            // Keep the pad in its register: a note that strays costs extra.
            if (n < tonic - 7 || n > tonic + 14) cost += 12;
            v[size_t(k)] = n;
            cost += std::abs(n - p);
        }
        // Sorting puts equal notes side by side for the check below, whose penalty of 24 steers
        // away from two voices sharing a note.
        std::sort(v.begin(), v.end());
        if (v[1] == v[0] || v[2] == v[1]) cost += 24;
        if (cost < bestCost) {
            bestCost = cost;
            best = v;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

// The static table is built once and keeps its address, which the tones hold as a pointer. Its
// initialisation is thread-safe, which matters as the two music tracks may be composed on separate
// threads.
const D::Table& PadWave() {
    static const D::Table t({1.0f, 0.42f, 0.24f, 0.12f, 0.07f, 0.035f, 0.02f});
    return t;
}
const D::Table& FluteWave() {
    static const D::Table t({1.0f, 0.22f, 0.07f, 0.03f});
    return t;
}

void PluckNote(SoundBuffer& b, double t0, double seconds, double freq, float amp, double decay, double brightness,
               uint32_t seed) {
    b.Mix(D::Pluck::Note(freq, seconds, amp, decay, brightness, seed), SoundBuffer::Index(t0), 1.0f);
}

void LeadNote(SoundBuffer& b, MusicComposer::Lead lead, double t0, double seconds, int midi, float amp, uint32_t seed) {
    double f = D::Midi(midi);
    switch (lead) {
        case MusicComposer::Lead::Mallet: {
            SoundTone p;
            p.freq = f;
            p.amp = amp;
            p.env = {0.002, 0, 0, 0.08};
            p.held = std::max(0.1, seconds);
            p.PlayPartials(b, t0, {{1.0, 1.0f, 1.1}, {3.93, 0.18f, 0.18}, {9.2, 0.04f, 0.05}});
            break;
        }
        case MusicComposer::Lead::Pluck:
            PluckNote(b, t0, std::max(0.25, seconds * 1.3), f, amp * 0.8f, 1.2, 0.5, seed);
            break;
        case MusicComposer::Lead::Flute: {
            SoundTone p;
            p.freq = f;
            p.amp = amp * 0.75f;
            p.env = {0.06, 0.9, 0.7, 0.14};
            // Shortened so that successive notes are tongued apart: a note of 0.667 s is held for
            // about 0.563 s. The floor keeps very short notes audible.
            p.held = std::max(0.08, seconds * 0.92 - 0.05);
            p.vibratoHz = 5.0;
            p.vibratoDepth = 0.0035;
            p.vibratoDelay = 0.22;
            p.table = &FluteWave();
            p.Play(b, t0);
            break;
        }
        case MusicComposer::Lead::Bell: {
            SoundTone p;
            p.freq = f;
            p.amp = amp;
            p.env = {0.002, 0, 0, 0.1};
            p.held = std::max(0.3, seconds * 1.5);
            p.PlayPartials(b, t0, {{1.0, 1.0f, 1.8}, {2.0, 0.3f, 1.0}, {3.0, 0.1f, 0.6}, {4.16, 0.07f, 0.35}}, 0.8f);
            break;
        }
    }
}

// Percussion hits, made once and laid in wherever they fall.
struct Kit {
    std::vector<float> kick, brush;
    std::array<std::vector<float>, 3> shaker;
    Kit() {
        SoundBuffer k(0.4, false);
        SoundTone body;
        body.freq = 48;
        body.startRatio = 2.6;
        body.glide = 0.045;
        body.amp = 1;
        body.env = {0.002, 0.3, 0, 0.05};
        body.held = 0.33;
        body.Play(k, 0);
        kick = k.samples();
        // Three shakers with their own noise and rising cutoffs (6500, 7200, 7900), so that taking
        // them in turn does not repeat one identical sound.
        for (size_t v = 0; v < shaker.size(); ++v) {
            D::Noise n(900 + uint32_t(v));
            D::Svf hp(6500 + 700 * double(v), 0.7);
            std::vector<float> s(size_t(SoundBuffer::Index(0.07)));
            for (size_t i = 0; i < s.size(); ++i) {
                double t = double(i) / D::kRate;
                // A 4 ms ramp avoids a click at the start, and the decay is down to about 2% when
                // the 0.07 s buffer ends.
                double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.018);
                hp.Run(n.Next());
                s[i] = float(env) * hp.high;
            }
            shaker[v] = std::move(s);
        }
        D::Noise n(950);
        D::Svf bp(2100, 0.8);
        brush.resize(size_t(SoundBuffer::Index(0.2)));
        for (size_t i = 0; i < brush.size(); ++i) {
            double t = double(i) / D::kRate;
            double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.045);
            bp.Run(n.Next());
            brush[i] = float(env) * bp.band;
        }
    }
};

}  // namespace

int MusicComposer::Bars(const Style& style) {
    int bars = 0;
    for (const Section& s : style.sections) bars += int(s.chords.size());
    return bars;
}

SoundBuffer MusicComposer::Compose(const Style& style) {
    const double beat = BeatSeconds(style), bar = 4 * beat;
    SoundBuffer out(Seconds(style), true);
    // One generator serves the timing of bass, arpeggio, percussion and tune in turn, so adding a
    // hit to an early layer shifts the timing of the later ones.
    D::Noise feel(style.seed * 7919u + 1);
    auto nudge = [&] { return 0.004 * feel.Next(); };  // a few milliseconds of human timing

    std::vector<Bar> bars;
    for (const Section& s : style.sections)
        for (size_t k = 0; k < s.chords.size(); ++k)
            bars.push_back({s.chords[k], &s, int(k), k + 1 == s.chords.size(), double(bars.size()) * bar});

    // Pads: two slightly detuned voices a note, swelling in and ringing into the next chord.
    std::array<int, 3> voicing = {style.tonic, style.tonic + 4, style.tonic + 7};
    // Needs at least one bar. The tonic triad above only gives this first search a place to start.
    voicing = Voice(voicing, style.tonic, bars.back().degree);  // so the first chord follows the last
    D::Noise phases(style.seed + 11);
    for (const Bar& b : bars) {
        voicing = Voice(voicing, style.tonic, b.degree);
        for (int note : voicing)
            for (double cents : {-5.0, 5.0}) {
                SoundTone p;
                p.freq = D::Midi(note + cents / 100);
                p.amp = 0.042f;
                p.env = {0.7, 0, 1, 1.1};
                p.held = bar;
                p.table = &PadWave();
                p.phase = uint32_t(phases.Unit() * 4294967295.0);
                p.Play(out, b.t0);
            }
    }

    // Bass: a plucked string on the root, moving to the fifth and octave when the drums play.
    const int bassTonic = style.tonic - 12;
    uint32_t seed = style.seed * 131u;
    for (const Bar& b : bars) {
        // Degrees 4 to 6 drop an octave, keeping roots within three steps of the bass tonic. With
        // tonic 55 the bass tonic is 43, and degree 5 becomes step -2, note 40.
        int root = b.degree >= 4 ? b.degree - 7 : b.degree;
        struct Hit {
            double at, beats;
            int step;
        };
        std::vector<Hit> line;
        if (b.section->drums == 0) line = {{0, 4, 0}};
        else if (b.section->drums == 1) line = {{0, 2.5, 0}, {2.5, 1.5, 4}};
        else line = {{0, 1.5, 0}, {1.5, 0.5, 0}, {2, 1.5, 4}, {3.5, 0.5, 7}};
        // The hit on the downbeat gets no nudge, like the first kick, so each bar keeps a steady
        // anchor.
        for (const Hit& h : line)
            PluckNote(out, b.t0 + h.at * beat + (h.at > 0 ? nudge() : 0), h.beats * beat, D::Midi(ScaleNote(bassTonic, root + h.step)),
                      0.34f, 1.6, 0.28, ++seed);
    }

    // Arpeggio: soft plucked eighths over the chord, an octave above the pad.
    static const std::vector<std::array<int, 8>> figures = {
        {0, 1, 2, 3, 2, 1, 0, 1}, {0, 2, 1, 3, 0, 2, 1, 3}, {0, 1, 2, 3, 4, 3, 2, 1}, {2, 1, 0, 1, 2, 3, 2, 1}};
    D::Noise pick(style.seed + 23);
    const std::array<int, 8>* figure = &figures[0];
    for (const Bar& b : bars) {
        // The figure is drawn before the arpeggio check, so a section without one still uses its
        // draw and later sections keep their figures.
        if (b.inSection == 0) figure = &figures[size_t(pick.Below(int(figures.size())))];
        if (!b.section->arpeggio) continue;
        for (int e = 0; e < 8; ++e) {
            int k = (*figure)[size_t(e)];
            // Figure numbers count up the chord: 0, 1, 2 are root, third and fifth, and 3 and 4
            // are the root and third an octave up. For k = 4 the offset is 2 + 7 = 9 steps.
            int step = b.degree + 2 * (k % 3) + 7 * (k / 3);
            float accent = e % 2 == 0 ? 1.0f : 0.72f;
            PluckNote(out, b.t0 + e * beat / 2 + nudge(), beat * 0.9, D::Midi(ScaleNote(style.tonic + 12, step)),
                      0.055f * accent, 0.7, 0.4, ++seed);
        }
    }

    // Percussion.
    static const Kit kit;
    for (const Bar& b : bars) {
        int drums = b.section->drums;
        if (drums == 0) continue;
        out.Mix(kit.kick, SoundBuffer::Index(b.t0), 0.32f);
        if (drums == 2) out.Mix(kit.kick, SoundBuffer::Index(b.t0 + 2.5 * beat + nudge()), 0.18f);
        int subdivisions = 8;
        for (int e = 0; e < subdivisions; ++e) {
            float g = (e % 2 ? 0.07f : 0.045f) * float(0.85 + 0.3 * feel.Unit());
            out.Mix(kit.shaker[size_t(e % 3)], SoundBuffer::Index(b.t0 + e * beat / 2 + nudge()), g);
        }
        // Drumless bars have already been skipped, so they get no fill. It runs through the fourth
        // beat on top of the eighths, its level rising from 0.05 to 0.08.
        if (b.lastOfSection)  // a little fill of sixteenths into the next section
            for (int e = 0; e < 4; ++e)
                out.Mix(kit.shaker[size_t(e % 3)], SoundBuffer::Index(b.t0 + 3 * beat + e * beat / 4 + nudge()), 0.05f + 0.01f * e);
        if (drums == 2)
            for (int on : {1, 3}) out.Mix(kit.brush, SoundBuffer::Index(b.t0 + on * beat + nudge()), 0.16f);
    }

    // The tune, one section at a time, each from its own stretch of the seeded walk.
    Walk walk(style.seed);
    size_t first = 0;
    for (const Section& s : style.sections) {
        // Made even when the section has no melody, so the walk advances equally and later
        // sections keep their notes.
        std::vector<MelodyNote> tune = SectionTune(walk, s.chords);
        if (s.melody) {
            double t0 = bars[first].t0;
            for (const MelodyNote& n : tune)
                LeadNote(out, s.lead, t0 + n.beat * beat + nudge(), n.beats * beat, ScaleNote(style.tonic + 12, n.step),
                         0.2f * n.velocity, ++seed);
        }
        first += s.chords.size();
    }

    // These act on the whole mix, so they must follow every layer; the low-pass also covers what
    // the room adds, and Finish comes last to work on the final sound.
    out.Room(2.0, 0.28f);
    out.LowPass(11000);
    out.Finish(-3.0);
    return out;
}
