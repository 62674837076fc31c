#pragma once
// One pitched note played from a wave table: an envelope, an optional scoop or fall into the
// pitch, a delayed vibrato, and an optional bright table crossfaded in by the note's level (so
// a brass note opens as it swells). Set the fields, then Play into a buffer.
#include <initializer_list>

#include "audio/SoundBuffer.h"
#include "audio/SoundDsp.h"

class SoundTone {
public:
    double freq = 440;
    float amp = 1;
    SoundDsp::Envelope env;
    double held = 0.1;        // seconds before the release starts
    double startRatio = 1;    // begins at freq * startRatio and glides to freq
    double glide = 0.02;      // seconds of that glide
    double vibratoHz = 0, vibratoDepth = 0, vibratoDelay = 0;  // depth as a frequency ratio
    uint32_t phase = 0;       // starting phase (a full turn is 2^32)
    const SoundDsp::Table* table = nullptr;   // null: a pure sine
    const SoundDsp::Table* bright = nullptr;  // crossfaded in by the envelope's level squared

    void Play(SoundBuffer& b, double t0) const;

    // One partial of a struck bar or bell: its frequency as a multiple of the note's, its level
    // and its seconds to fall by 60 dB.
    struct Partial {
        double ratio;
        float level;
        double decay;
    };
    // Plays this note once per partial, at freq * ratio (plus each of `detune` Hz in turn: a
    // detuned pair shimmers), amp * level * gain, falling in the partial's own decay.
    void PlayPartials(SoundBuffer& b, double t0, std::initializer_list<Partial> partials, float gain = 1.0f,
                      std::initializer_list<double> detune = {0.0}) const;

    static const SoundDsp::Table& SineTable();
};
