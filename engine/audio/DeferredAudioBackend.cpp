#include "engine/audio/DeferredAudioBackend.h"

#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"

namespace engine {

DeferredAudioBackend::DeferredAudioBackend(Opener open) : null_(std::make_unique<NullAudioBackend>()) {
    thread_ = std::thread([this, open = std::move(open)] {
        std::unique_ptr<AudioBackend> b = open ? open() : nullptr;
        opened_ = std::move(b);
        done_.store(true, std::memory_order_release);
    });
}

DeferredAudioBackend::~DeferredAudioBackend() {
    if (thread_.joinable()) thread_.join();
}

AudioBackend& DeferredAudioBackend::Active() const {
    return device_ ? *device_ : static_cast<AudioBackend&>(*null_);
}

const char* DeferredAudioBackend::name() const { return Active().name(); }

bool DeferredAudioBackend::ReadsSamples() const { return device_ ? device_->ReadsSamples() : !settled_; }

uint64_t DeferredAudioBackend::Inner(uint64_t voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second;
}

uint64_t DeferredAudioBackend::Start(const AudioClip& clip, float volume, bool loop, const std::string& sourceName) {
    uint64_t inner = Active().Start(clip, volume, loop, sourceName);
    if (!inner) return 0;
    uint64_t id = nextVoice_++;
    voices_[id] = inner;
    if (!device_) {
        // The clip may be gone by the time the device opens: hold it (a clip not owned by a
        // shared pointer is copied, id included, so the device's cache still keys on it).
        pending_[id] = Pending{clip.Held(), sourceName};
    }
    return id;
}

void DeferredAudioBackend::Stop(uint64_t voice) {
    if (uint64_t v = Inner(voice)) Active().Stop(v);
    voices_.erase(voice);
    pending_.erase(voice);
}

bool DeferredAudioBackend::IsPlaying(uint64_t voice) const {
    uint64_t v = Inner(voice);
    return v && Active().IsPlaying(v);
}

void DeferredAudioBackend::SetVolume(uint64_t voice, float volume) {
    if (uint64_t v = Inner(voice)) Active().SetVolume(v, volume);
}

void DeferredAudioBackend::SetLoop(uint64_t voice, bool loop) {
    if (uint64_t v = Inner(voice)) Active().SetLoop(v, loop);
}

void DeferredAudioBackend::Pause(uint64_t voice) {
    if (uint64_t v = Inner(voice)) Active().Pause(v);
}

void DeferredAudioBackend::Resume(uint64_t voice) {
    if (uint64_t v = Inner(voice)) Active().Resume(v);
}

void DeferredAudioBackend::PauseAll() {
    paused_ = true;
    Active().PauseAll();
}

void DeferredAudioBackend::ResumeAll() {
    paused_ = false;
    Active().ResumeAll();
}

void DeferredAudioBackend::Update(float realDelta) {
    if (!settled_ && done_.load(std::memory_order_acquire)) Settle();
    AudioBackend& b = Active();
    b.Update(realDelta);
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (b.IsPlaying(it->second)) {
            ++it;
            continue;
        }
        pending_.erase(it->first);
        it = voices_.erase(it);
    }
}

void DeferredAudioBackend::WaitForDevice() {
    if (!settled_) Settle();
}

NullAudioBackend* DeferredAudioBackend::nullBackend() { return device_ ? nullptr : null_.get(); }

void DeferredAudioBackend::Settle() {
    // The join orders everything the opening thread did before anything done here.
    if (thread_.joinable()) thread_.join();
    settled_ = true;
    if (!opened_) {
        pending_.clear();  // silent play goes on with the null backend
        return;
    }
    device_ = std::move(opened_);
    if (paused_) device_->PauseAll();
    // What would still be sounding now starts on the device, from its beginning; what already
    // ended on the null backend's clock stays unheard.
    for (auto it = voices_.begin(); it != voices_.end();) {
        const AudioPlayRecord* r = null_->Find(it->second);
        auto p = pending_.find(it->first);
        uint64_t v = 0;
        if (r && r->stop < 0 && p != pending_.end()) {
            v = device_->Start(*p->second.clip, r->volume, r->loop, p->second.source);
            if (v && r->paused) device_->Pause(v);
        }
        null_->Stop(it->second);
        if (v) {
            it->second = v;
            ++it;
        } else {
            it = voices_.erase(it);
        }
    }
    pending_.clear();
    null_->ClearRecords();
}

}  // namespace engine
