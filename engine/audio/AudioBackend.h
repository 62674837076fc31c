#pragma once
// Where sounds go: the SDL_mixer device, or the null backend that plays nothing and records what
// would have played. Every started sound is a voice with an id (> 0) that the source keeps;
// calls with an id that has ended are ignored.
#include <cstdint>
#include <string>

namespace engine {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // Starts the clip; `sourceName` is the playing object's name (for records and log lines).
    // Returns the voice id, or 0 when it could not start (logged).
    virtual uint64_t Start(const AudioClip& clip, float volume, bool loop, const std::string& sourceName) = 0;
    virtual void Stop(uint64_t voice) = 0;
    virtual bool IsPlaying(uint64_t voice) const = 0;  // a paused voice still counts as playing
    virtual void SetVolume(uint64_t voice, float volume) = 0;  // 0..1
    // Switching loop on while a voice plays makes it repeat from its end on.
    virtual void SetLoop(uint64_t voice, bool loop) = 0;
    virtual void Pause(uint64_t voice) = 0;
    virtual void Resume(uint64_t voice) = 0;

    // The whole device (focus loss): voices paused one by one stay paused after ResumeAll.
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;

    // Whether Start reads the clip's samples (a device converts them; the null backend only
    // records), so that starting a clip whose samples are not made yet waits for them.
    virtual bool ReadsSamples() const { return true; }

    // Once a frame with the real elapsed seconds (voices that ended are forgotten here).
    virtual void Update(float realDelta) { (void)realDelta; }
};

}  // namespace engine
