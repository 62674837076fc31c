/*
 * Plays one clip at a time on a game object. clips_ holds the clips by name, clip is the default,
 * and playing_ with elapsed_ is the running state. The component registers with the
 * AnimationSystem when enabled; Advance moves the time on, Apply wraps it and samples the pose,
 * and a finished clip is then stopped. Clips and default also pass through fields as JSON text.
 */
#include "engine/animation/Animation.h"

#include <algorithm>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

Animation::~Animation() {
    // The stored system is compared with the current one before it is used, because it may already
    // be gone.
    if (system_ && AnimationSystem::Current() == system_) system_->Unregister(this);
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
    if (!c) return;
    if (!name.empty()) c->name = name;
    // A clip with a known name replaces the old one. The default and playing pointers move along
    // with it, so a running animation goes on with the new clip at the same elapsed time.
    auto it = std::find_if(clips_.begin(), clips_.end(), [&](const auto& x) { return x->name == c->name; });
    if (it != clips_.end()) {
        if (clip == *it) clip = c;
        if (playing_ == *it) playing_ = c;
        *it = c;
    } else {
        clips_.push_back(c);
    }
    if (!clip) clip = c;
}

void Animation::RemoveClip(const std::string& name) {
    std::erase_if(clips_, [&](const auto& x) { return x->name == name; });
    if (playing_ && playing_->name == name) Stop();
    if (clip && clip->name == name) clip = nullptr;
}

std::shared_ptr<AnimationClip> Animation::GetClip(const std::string& name) const {
    for (const auto& c : clips_)
        if (c->name == name) return c;
    if (clip && clip->name == name) return clip;
    return nullptr;
}

bool Animation::Play() {
    std::shared_ptr<AnimationClip> c = clip ? clip : (clips_.empty() ? nullptr : clips_.front());
    if (!c) {
        Log::Warning("Animation: " + name() + " has no clip to play");
        return false;
    }
    return Play(c);
}

bool Animation::Play(const std::string& clipName) {
    auto c = GetClip(clipName);
    if (!c) {
        Log::Warning("Animation: " + name() + " has no clip \"" + clipName + "\"");
        return false;
    }
    return Play(c);
}

bool Animation::Play(const std::shared_ptr<AnimationClip>& c) {
    if (!c) return Play();
    if (playing_ == c) return true;  // already running: it goes on
    playing_ = c;
    elapsed_ = 0;
    // An inactive component still gets its start pose below; OnEnable registers it later and the
    // clip goes on from there.
    if (isActiveAndEnabled()) {
        if (!system_) system_ = AnimationSystem::Get();
        if (system_) system_->Register(this);
    }
    bool finished = false;
    Apply(finished);  // the start pose shows from this frame on
    if (finished) Stop();  // a clip of no length is over as soon as it starts
    return true;
}

void Animation::Stop() {
    playing_ = nullptr;
    elapsed_ = 0;
}

void Animation::Stop(const std::string& clipName) {
    if (IsPlaying(clipName)) Stop();
}

void Animation::SetTime(float seconds) {
    if (!playing_) return;
    elapsed_ = std::max(0.0f, seconds);
    bool finished = false;
    Apply(finished);
    if (finished) Stop();
}

void Animation::Apply(bool& finished) {
    // The copy also keeps the clip alive through Sample if playing_ changes meanwhile. Callers
    // make sure that playing_ is set.
    std::shared_ptr<AnimationClip> c = playing_;  // sampling may switch objects on or off
    float t = c->WrapTime(elapsed_, finished);
    c->Sample(gameObject(), t);
}

void Animation::Advance(float dt) {
    if (!playing_) return;
    elapsed_ += dt * speed;
    bool finished = false;
    Apply(finished);
    if (finished) Stop();  // the end pose was applied exactly, then the clip is over
}

void Animation::OnEnable() {
    if (!system_) system_ = AnimationSystem::Get();
    if (system_) system_->Register(this);
    // A clip already under way is not restarted: OnDisable leaves playing_ and elapsed_ alone, so
    // it resumes. The test for clips avoids the warning Play gives when it has none.
    if (playAutomatically && !playing_ && (clip || !clips_.empty())) Play();
}

void Animation::OnDisable() {
    if (system_ && AnimationSystem::Current() == system_) system_->Unregister(this);
}

std::string Animation::ClipsJson() const {
    json arr = json::array();
    for (const auto& c : clips_) arr.push_back(c->ToJson());
    // A default outside the list is written too, or its name could not be found on reading.
    if (clip && std::find(clips_.begin(), clips_.end(), clip) == clips_.end()) arr.push_back(clip->ToJson());
    return arr.dump();
}

void Animation::ReadClips(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("Animation: \"clips\" is not JSON");
        return;
    }
    if (j.is_object()) j = json::array({j});
    if (!j.is_array()) {
        Log::Error("Animation: \"clips\" must be an array of clips");
        return;
    }
    std::vector<std::shared_ptr<AnimationClip>> read;
    for (size_t i = 0; i < j.size(); ++i) {
        std::string error;
        auto c = AnimationClip::FromJson(j[i], error);
        if (!c) {
            Log::Error("Animation: clips[" + std::to_string(i) + "]: " + error);
            continue;
        }
        read.push_back(std::move(c));
    }
    // AddClip makes the first clip the default, so the former default's name is kept and looked up
    // again: with "run" as default and a new list of "idle" and "run", clip ends on "run".
    std::string defaultName = clip ? clip->name : std::string();
    clips_.clear();
    playing_ = nullptr;
    clip = nullptr;
    for (auto& c : read) AddClip(c);
    if (!defaultName.empty())
        if (auto c = GetClip(defaultName)) clip = c;
}

void Animation::ReadDefault(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    // Null clears the default, a string names a known clip, and anything else is read as a clip of
    // its own.
    if (j.is_null()) {
        clip = nullptr;
        return;
    }
    if (j.is_string()) {
        auto c = GetClip(j.get<std::string>());
        if (!c) {
            Log::Warning("Animation: default clip \"" + j.get<std::string>() + "\" is not among the clips");
            return;
        }
        clip = c;
        return;
    }
    std::string error;
    auto c = j.is_discarded() ? nullptr : AnimationClip::FromJson(j, error);
    if (!c) {
        Log::Error("Animation: \"clip\": " + (error.empty() ? std::string("not JSON") : error));
        return;
    }
    AddClip(c);
    clip = c;
}

void Animation::fields(Fields& f) {
    std::string clipsText = ClipsJson();
    std::string before = clipsText;
    f.Raw("clips", clipsText);
    // Only text that Raw has changed is parsed, so writing the fields out does not rebuild the
    // clips and stop playback. The clips come before the default, because a default given by name
    // is looked up among them.
    if (clipsText != before) ReadClips(clipsText);

    std::string defaultText = clip ? json(clip->name).dump() : "null";
    before = defaultText;
    f.Raw("clip", defaultText);
    if (defaultText != before) ReadDefault(defaultText);

    f("playAutomatically", playAutomatically);
    f("speed", speed);
}

}  // namespace engine
