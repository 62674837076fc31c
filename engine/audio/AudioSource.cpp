/*
 * Turns play requests into backend voices and keeps their ids: one main voice, where 0 means none,
 * and a list of one-shots. System() finds the audio system on first use and registers the source
 * with it; the other methods accept that system_ may still be null. Tick drops the ids of ended
 * voices. Whichever of source and system goes first unlinks itself from the other, through
 * Unregister or DetachFromSystem.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    Stop();
    if (system_) system_->Unregister(this);
}

AudioSystem* AudioSource::System() {
    if (!system_) {
        system_ = AudioSystem::Get();
        if (system_) system_->Register(this);
    }
    return system_;
}

std::string AudioSource::SourceName() const { return name(); }

void AudioSource::SetVolume(float v) {
    if (!(v >= 0)) v = 0;  // NaN too
    volume_ = std::min(v, 1.0f);
    if (!system_) return;
    auto& b = system_->backend();
    if (main_) b.SetVolume(main_, volume_);
    // Computed from the stored scale: a one-shot at scale 0.4 under volume 0.5 plays at 0.2.
    for (const Voice& o : oneShots_) b.SetVolume(o.id, volume_ * o.scale);
}

bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("Audio: " + SourceName() + " is disabled or inactive, sound skipped");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay()) return;
    if (!clip) {
        Log::Warning("Audio: " + SourceName() + " has no clip to play");
        return;
    }
    AudioSystem* sys = System();
    if (!sys) return;
    auto& b = sys->backend();
    // Must come before the id is overwritten, or the old voice would play on with nothing left to
    // stop it.
    if (main_) b.Stop(main_);
    main_ = b.Start(*clip, volume_, loop, SourceName());
    mainLoop_ = loop;
    if (paused_) {
        // Play on a paused source starts it playing again, the way players expect.
        paused_ = false;
        // Only one-shots need this: the old main voice was stopped and the new one was not paused.
        for (const Voice& o : oneShots_) b.Resume(o.id);
    }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!CanPlay()) return;
    if (!oneShot) {
        Log::Warning("Audio: " + SourceName() + " was asked to play a missing clip");
        return;
    }
    AudioSystem* sys = System();
    if (!sys) return;
    float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    uint64_t id = sys->backend().Start(*oneShot, volume_ * scale, false, SourceName());
    if (!id) return;
    // A one-shot started on a paused source waits with the others until UnPause or Play.
    if (paused_) sys->backend().Pause(id);
    oneShots_.push_back({id, scale});
}

void AudioSource::Stop() {
    if (system_) {
        auto& b = system_->backend();
        if (main_) b.Stop(main_);
        for (const Voice& o : oneShots_) b.Stop(o.id);
    }
    main_ = 0;
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    if (paused_) return;
    // Set even without a system, so one-shots started later begin paused.
    paused_ = true;
    if (!system_) return;
    auto& b = system_->backend();
    if (main_) b.Pause(main_);
    for (const Voice& o : oneShots_) b.Pause(o.id);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (!system_) return;
    auto& b = system_->backend();
    if (main_) b.Resume(main_);
    for (const Voice& o : oneShots_) b.Resume(o.id);
}

bool AudioSource::isPlaying() const {
    if (!system_) return false;
    auto& b = system_->backend();
    // Asks the backend, since the id of an ended voice stays here until the next Tick.
    if (main_ && b.IsPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const Voice& o) { return b.IsPlaying(o.id); });
}

void AudioSource::Tick() {
    if (!system_) return;
    auto& b = system_->backend();
    // Ended voices go first, so the loop change below reaches only a playing one.
    if (main_ && !b.IsPlaying(main_)) main_ = 0;
    if (main_ && loop != mainLoop_) {
        b.SetLoop(main_, loop);
        mainLoop_ = loop;
    }
    std::erase_if(oneShots_, [&](const Voice& o) { return !b.IsPlaying(o.id); });
}

void AudioSource::DetachFromSystem() {
    // No voice is stopped here, because the system calling this destroys its backend next.
    system_ = nullptr;
    main_ = 0;
    oneShots_.clear();
}

void AudioSource::OnEnable() {
    System();
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::fields(Fields& f) {
    AudioClip::Field(f, "clip", clip);
    float v = volume_;
    f("volume", v);
    // Goes through SetVolume so that a value read as 1.5 is stored as 1 and sounding voices
    // follow.
    if (v != volume_) SetVolume(v);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
}

}  // namespace engine
