#pragma once
// The game's sounds, made by code: a soft looping background track for levels and one for the
// map, and every effect (button tap, bow draw creak, arrow release whoosh, target thunk,
// bullseye chime, miss swish, star pops, win fanfare, lose tone, countdown tick and alert).
// Each clip is generated on first request (AudioClip::Named caches it), deterministically: the
// same samples every run. Mono float at kSampleRate.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class Synth {
public:
    static constexpr int kSampleRate = 22050;

    struct Entry {
        std::string name;
        double seconds;    // exact length of the clip
        bool loops;        // made to repeat without a seam
        const char* what;  // what it sounds like
    };
    // Every clip the synthesiser makes.
    static const std::vector<Entry>& Catalog();
    static bool Has(const std::string& name);
    // A freshly generated clip (prefer AudioClip::Named, which caches); null for unknown names.
    static std::shared_ptr<AudioClip> Generate(const std::string& name);
};

}  // namespace engine
