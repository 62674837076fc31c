#pragma once
// The game's sound effects, each made from scratch by code: partials with envelopes for strings,
// wood and bells, filtered noise for air, straw and earth. Every maker is deterministic.
#include "audio/SoundBuffer.h"

class EffectSounds {
public:
    static SoundBuffer ButtonTap();    // a soft, muted tap
    static SoundBuffer BowDraw();      // wood creak and the string coming under tension
    static SoundBuffer Release();      // string twang, limb thump and the arrow's whoosh
    static SoundBuffer Hit();          // a solid thunk into straw: papery crack, low body
    static SoundBuffer CentreHit();    // the thunk struck harder and brighter, a bell ring over it
    static SoundBuffer Miss();         // a dull thud into earth
    static SoundBuffer Star(int which);  // 1, 2, 3: chimes, each higher than the last
    static SoundBuffer WinFanfare();   // a short brass fanfare
    static SoundBuffer FailJingle();   // a short falling muted-horn phrase
    static SoundBuffer TimeWarning();  // one second of tick and tock with a soft beep; loops
};
