#pragma once
// One pitched note played from a wave table: an envelope, an optional scoop or fall into the
// pitch, a delayed vibrato, and an optional bright table crossfaded in by the note's level (so
// a brass note opens as it swells). Set the fields, then Play into a buffer.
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

    static const SoundDsp::Table& SineTable();
};
