#pragma once
// The backend of headless runs and of machines without an audio device: nothing is heard, but
// every sound is recorded with its clip, source, volume and the audio clock at start and stop,
// and a voice ends when its clip's length has passed on that clock (looping voices run until
// stopped). The clock advances with real frame time and stands still while the device is paused.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioPlayRecord {
    uint64_t voice = 0;
    std::string clip;     // the clip's name
    std::string source;   // the playing object's name
    float volume = 1;     // the latest volume set on the voice
    bool loop = false;
    double start = 0;     // audio clock, seconds
    double stop = -1;     // audio clock when it stopped or ended; -1 while playing
    bool stoppedEarly = false;  // stopped by a call rather than reaching its end
    bool samplesReady = true;   // the clip's samples were made when it started (see readsSamples)
    bool paused = false;
    double length = 0;    // the clip's length
};

class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    bool ReadsSamples() const override { return readsSamples; }

    // Stands in for a device (tests): Start reads the clip's samples as a device would, making
    // them there and then when they are not made yet (the record says whether they were).
    bool readsSamples = false;

    uint64_t Start(const AudioClip& clip, float volume, bool loop, const std::string& sourceName) override;
    void Stop(uint64_t voice) override;
    bool IsPlaying(uint64_t voice) const override;
    void SetVolume(uint64_t voice, float volume) override;
    void SetLoop(uint64_t voice, bool loop) override;
    void Pause(uint64_t voice) override;
    void Resume(uint64_t voice) override;
    void PauseAll() override { devicePaused_ = true; }
    void ResumeAll() override { devicePaused_ = false; }
    void Update(float realDelta) override;

    // Every sound started so far, in start order (the oldest finished ones are dropped past
    // kMaxRecords so long headless runs stay small).
    const std::vector<AudioPlayRecord>& records() const { return records_; }
    const AudioPlayRecord* Find(uint64_t voice) const;
    // Sounds playing now (paused ones included).
    std::vector<AudioPlayRecord> Playing() const;
    // How many sounds of this clip were started.
    int CountStarted(const std::string& clip) const;
    bool devicePaused() const { return devicePaused_; }
    double clock() const { return clock_; }
    void ClearRecords();

    static constexpr size_t kMaxRecords = 4096;

private:
    AudioPlayRecord* FindMutable(uint64_t voice);
    void Trim();

    std::vector<AudioPlayRecord> records_;
    uint64_t nextVoice_ = 1;
    double clock_ = 0;
    bool devicePaused_ = false;
};

}  // namespace engine
