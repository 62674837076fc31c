#pragma once
// A sound held in memory as mono 16-bit PCM (half the room of float samples: the music tracks
// run for a minute each). It is made from float samples (-1..1), which are rounded to the
// nearest 16-bit step once, and read back as floats or as the 16-bit samples a device plays
// as they are. Clips come from the synthesiser by name
// ("buttonTap", "levelMusic"; see Synth.h), from a WAV file under the resources root, or from
// samples made in code. Clips are shared and immutable once made; sources hold them by pointer.
//
// A clip may also be made on demand (Deferred): its name, length and rate are known at once and
// its samples are made the first time anything reads them (samples(), Make()), on whichever
// thread that is; a second reader meanwhile waits for them. What only needs the length (the null
// backend's record) never makes them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Fields;

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    // Makes the samples on first read. `make` should give `sampleCount` samples; other counts are
    // cut or padded with silence to it (logged), so the length said up front stays true.
    using Maker = std::function<std::vector<float>()>;
    static std::shared_ptr<AudioClip> Deferred(std::string name, size_t sampleCount, int sampleRate, Maker make);

    const std::string& name() const { return name_; }
    // The samples as floats (-1..1), decoded from the 16-bit samples held (a copy: read it
    // once into a local). Makes them first when they are not made yet (see Deferred).
    std::vector<float> samples() const;
    // The 16-bit samples held, the clip's one copy (a device plays from it). Makes them first
    // when they are not made yet.
    const std::vector<int16_t>& pcm() const;
    // Bytes its samples take in memory (0 while a Deferred clip's are not made).
    size_t bytes() const { return ready() ? sampleCount_ * sizeof(int16_t) : 0; }
    // One float sample as the clip holds it, and back (the 16-bit rounding every clip goes through).
    static int16_t ToPcm(float v);
    static float FromPcm(int16_t v) { return float(v) / 32767.0f; }
    int sampleRate() const { return sampleRate_; }
    size_t sampleCount() const { return sampleCount_; }
    // Seconds.
    float length() const { return sampleRate_ > 0 ? float(sampleCount_) / float(sampleRate_) : 0.0f; }
    // Unique per clip for the life of the process (device caches key on it).
    uint64_t id() const { return id_; }
    // Whether the samples are made (always, but for a Deferred clip not read yet): reading them
    // now does not wait.
    bool ready() const { return data_->made.load(std::memory_order_acquire); }
    // Makes the samples now unless they are made; waits while another thread makes them.
    void Make() const;
    // Starts making the samples on a worker thread unless they are made or being made, and
    // returns at once (ready() says when they are there).
    void MakeInBackground() const;
    // Returns once every worker MakeInBackground started has finished (a game calls it before it
    // ends: makers may use statics that the exit destroys).
    static void WaitForBackground();
    // This clip held by a shared pointer: its owner's when one owns it, else a copy that shares
    // its samples and id (for holding a clip that may be gone by the time it is used).
    std::shared_ptr<const AudioClip> Held() const;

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
    // Shared by copies of the clip, so a copy made before the samples sees them once made.
    struct Data {
        ~Data();
        // Takes the made samples (and counts their room as the clips' memory).
        void Hold(std::vector<int16_t> made);
        std::once_flag once;
        std::atomic<bool> made{false};
        std::atomic<bool> asked{false};  // someone is making them or has started a worker to
        Maker make;
        std::vector<int16_t> pcm;
    };
    AudioClip(std::string name, size_t sampleCount, int sampleRate, Maker make);
    // Cleans NaN and out-of-range samples, fits the count and rounds them to 16 bits.
    static std::vector<int16_t> Condition(const std::string& name, std::vector<float>& samples, size_t count);

    std::string name_;
    std::shared_ptr<Data> data_;
    size_t sampleCount_;
    int sampleRate_;
    uint64_t id_;
};

}  // namespace engine
