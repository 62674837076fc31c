#pragma once
// Plays clips on a scene object. One main sound (`clip`, started by Play) and any number of
// one-shots (PlayOneShot) that overlap each other and the main sound. Stop, Pause and the
// volume act on every sound the source started. Disabling or destroying the source stops it,
// and a disabled source (or one on an inactive object) plays nothing (logged).
//
// Serialised: "clip" (a clip name or path, see AudioClip::Load), "volume", "loop",
// "playOnAwake".
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    // What Play starts; null plays nothing.
    std::shared_ptr<AudioClip> clip;
    // Whether the main sound repeats; may be switched while it plays.
    bool loop = false;
    // Start `clip` when the source is enabled (scene load, Instantiate).
    bool playOnAwake = true;

    float volume() const { return volume_; }
    // Clamped to 0..1; applies at once to every sound in flight (one-shots keep their scale).
    void SetVolume(float v);

    // Starts `clip` from its beginning, replacing the main sound in flight (one-shots go on).
    void Play();
    // Plays a clip once at volume × volumeScale, overlapping whatever this source plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Stops every sound this source started.
    void Stop();
    void Pause();
    void UnPause();

    // True while any sound of this source plays (a paused one counts).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void fields(Fields& f) override;

    // Called by the audio system once a frame: drops ended voices, follows `loop`.
    void Tick();
    // The system is going away: forget it and every voice.
    void DetachFromSystem();

private:
    struct Voice {
        uint64_t id = 0;
        float scale = 1;  // one-shot volume scale
    };
    AudioSystem* System();
    std::string SourceName() const;
    bool CanPlay() const;  // logs when the source is disabled or its object inactive

    AudioSystem* system_ = nullptr;
    float volume_ = 1;
    uint64_t main_ = 0;
    bool mainLoop_ = false;  // the loop flag last given to the main voice
    std::vector<Voice> oneShots_;
    bool paused_ = false;
};

}  // namespace engine
