#pragma once
// A sound held in memory as mono float PCM (-1..1). Clips come from the synthesiser by name
// ("buttonTap", "levelMusic"; see Synth.h), from a WAV file under the resources root, or from
// samples made in code. Clips are shared and immutable once made; sources hold them by pointer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Fields;

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    size_t sampleCount() const { return samples_.size(); }
    // Seconds.
    float length() const { return sampleRate_ > 0 ? float(samples_.size()) / float(sampleRate_) : 0.0f; }
    // Unique per clip for the life of the process (device caches key on it).
    uint64_t id() const { return id_; }

    // A synthesised clip by name, made on first use and kept for the run; null (logged) when the
    // synthesiser has no clip of that name.
    static std::shared_ptr<AudioClip> Named(const std::string& name);
    // The provider's clip when it has one of that name, else a synthesised clip when the name is
    // one, else a WAV at "<resources root>/<path>.wav" ("Audio/theme" ->
    // resources/Audio/theme.wav). Null (logged) when none exists or the file is not a WAV SDL can
    // read. An empty name gives null without a log line (no clip set).
    static std::shared_ptr<AudioClip> Load(const std::string& nameOrPath);

    // A game that makes its own sounds hands them to scene and template files here: Load (and so
    // every clip field) asks the provider first; a null answer falls through to the synthesiser
    // and WAV files. Named() stays the synthesiser's. An empty function removes the provider.
    // Set it at install time, before any scene loads (it is read without a lock).
    using Provider = std::function<std::shared_ptr<AudioClip>(const std::string& name)>;
    static void SetProvider(Provider provider);
    // Decodes a whole WAV file image; null (logged with `what`) when it cannot.
    static std::shared_ptr<AudioClip> FromWavBytes(const std::string& what, const void* bytes, size_t size);

    // Serialises a clip field as the clip's name or path (a string in scene files):
    //   void fields(Fields& f) override { AudioClip::Field(f, "buttonTap", buttonTap); }
    // Reading a new name loads the clip; an unknown name leaves the field null (logged).
    static void Field(Fields& f, const char* name, std::shared_ptr<AudioClip>& clip);

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    uint64_t id_;
};

}  // namespace engine
