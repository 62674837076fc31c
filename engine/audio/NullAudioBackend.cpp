/*
 * Keeps a log of sounds in place of playing them, one record per Start, which doubles as the
 * voice's state: a negative stop time means it still plays, and calls that change a voice leave a
 * finished record alone. Time moves only in Update, so a sound reaches its natural end there and
 * nowhere else. Ids grow with each Start and removals keep the order, which lookup by id relies
 * on.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

uint64_t NullAudioBackend::Start(const AudioClip& clip, float volume, bool loop, const std::string& sourceName) {
    AudioPlayRecord r;
    r.voice = nextVoice_++;
    r.clip = clip.name();
    r.source = sourceName;
    r.volume = std::clamp(volume, 0.0f, 1.0f);
    r.loop = loop;
    r.start = clock_;
    r.length = clip.length();
    if (readsSamples) {
        // Asked before Make, which would hide that the samples were still missing.
        r.samplesReady = clip.ready();
        clip.Make();
    }
    records_.push_back(r);
    Trim();
    return r.voice;
}

AudioPlayRecord* NullAudioBackend::FindMutable(uint64_t voice) {
    // Voices are appended in id order, so a binary search finds them.
    auto it = std::lower_bound(records_.begin(), records_.end(), voice,
                               [](const AudioPlayRecord& r, uint64_t v) { return r.voice < v; });
    // The search lands on the next higher id when a record was dropped: with 3 and 7 left, 5 finds
    // 7, hence the equality test. The pointer holds only until records are added or removed.
    return (it != records_.end() && it->voice == voice) ? &*it : nullptr;
}

const AudioPlayRecord* NullAudioBackend::Find(uint64_t voice) const {
    return const_cast<NullAudioBackend*>(this)->FindMutable(voice);
}

void NullAudioBackend::Stop(uint64_t voice) {
    if (auto* r = FindMutable(voice); r && r->stop < 0) {
        r->stop = clock_;
        r->stoppedEarly = true;
    }
}

bool NullAudioBackend::IsPlaying(uint64_t voice) const {
    const auto* r = Find(voice);
    return r && r->stop < 0;
}

void NullAudioBackend::SetVolume(uint64_t voice, float volume) {
    if (auto* r = FindMutable(voice); r && r->stop < 0) r->volume = std::clamp(volume, 0.0f, 1.0f);
}

void NullAudioBackend::SetLoop(uint64_t voice, bool loop) {
    if (auto* r = FindMutable(voice); r && r->stop < 0) r->loop = loop;
}

void NullAudioBackend::Pause(uint64_t voice) {
    if (auto* r = FindMutable(voice); r && r->stop < 0) r->paused = true;
}

void NullAudioBackend::Resume(uint64_t voice) {
    if (auto* r = FindMutable(voice); r && r->stop < 0) r->paused = false;
}

void NullAudioBackend::Update(float realDelta) {
    if (devicePaused_ || realDelta <= 0) return;
    // A paused voice does not move towards its end: shift its start instead.
    for (auto& r : records_)
        if (r.stop < 0 && r.paused) r.start += realDelta;
    // With start 2, clock 3 and a step of 0.5, a paused voice moves to 2.5 and 3.5: still 1 second
    // played.
    clock_ += realDelta;
    for (auto& r : records_) {
        if (r.stop >= 0 || r.loop || r.paused) continue;
        // Records the exact end, not the frame's time: start 1, length 0.5 and clock 1.6 give stop
        // 1.5.
        if (clock_ - r.start >= r.length) r.stop = r.start + r.length;
    }
}

std::vector<AudioPlayRecord> NullAudioBackend::Playing() const {
    std::vector<AudioPlayRecord> out;
    for (const auto& r : records_)
        if (r.stop < 0) out.push_back(r);
    return out;
}

int NullAudioBackend::CountStarted(const std::string& clip) const {
    return int(std::count_if(records_.begin(), records_.end(), [&](const AudioPlayRecord& r) { return r.clip == clip; }));
}

void NullAudioBackend::ClearRecords() {
    // Voices still playing keep their records, so their ids go on working.
    std::erase_if(records_, [](const AudioPlayRecord& r) { return r.stop >= 0; });
}

void NullAudioBackend::Trim() {
    if (records_.size() <= kMaxRecords) return;
    // Drop the oldest finished half; playing voices always stay.
    size_t toDrop = records_.size() - kMaxRecords / 2;
    std::vector<AudioPlayRecord> kept;
    kept.reserve(records_.size());
    for (auto& r : records_) {
        if (toDrop > 0 && r.stop >= 0) {
            --toDrop;
            continue;
        }
        kept.push_back(std::move(r));
    }
    records_.swap(kept);
}

}  // namespace engine
