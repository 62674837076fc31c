#pragma once
// Background music written by code: a chord progression in sections, soft pads that follow it
// with smooth voice leading, a plucked bass, light percussion, an arpeggio, and a melody made
// from a seeded random walk over the major scale (strong beats land on chord tones, phrases
// repeat their opening and answer it with a new ending). The whole piece is one ring: notes
// ringing past the end sound under the start, so it loops without a seam.
#include <cstdint>
#include <vector>

#include "audio/SoundBuffer.h"

class MusicComposer {
public:
    enum class Lead { Mallet, Pluck, Flute, Bell };

    struct Section {
        std::vector<int> chords;  // one per bar: the scale degree of the chord's root, 0 = I
        Lead lead = Lead::Mallet;
        bool melody = true;
        bool arpeggio = false;
        int drums = 1;            // 0 none, 1 kick and shaker, 2 with a brush on two and four
    };

    struct Style {
        uint32_t seed = 1;
        double bpm = 90;
        int tonic = 55;           // MIDI note of the key's tonic in the pad register
        std::vector<Section> sections;
    };

    static int Bars(const Style& style);
    static double BeatSeconds(const Style& style) { return 60.0 / style.bpm; }
    static double Seconds(const Style& style) { return Bars(style) * 4 * BeatSeconds(style); }
    static SoundBuffer Compose(const Style& style);
};
