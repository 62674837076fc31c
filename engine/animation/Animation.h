#pragma once
// Plays keyframed clips on its object and the object's children. One clip plays at a time;
// it advances on the game clock in the animation step of the frame, after the tweens, so a clip
// that plays wins over a tween on the same property that frame.
//
// Serialised (see README.md): "clips" (an array of clips), "clip" (the name of the default clip,
// or a clip object that becomes the default), "playAutomatically".
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationSystem;

class Animation : public Component {
public:
    ~Animation() override;

    // The clip Play() starts. It need not be among clips(): setting it and calling Play() is
    // enough (the camera's level-start flight is set this way).
    std::shared_ptr<AnimationClip> clip;
    // Play the default clip as soon as the component is enabled (inside Instantiate or scene
    // load), so `isPlaying()` is already true when the creator looks.
    bool playAutomatically = true;
    // Multiplies the game clock for this animation.
    float speed = 1;

    // Adds a clip under its own name or `name` (which then renames it); a clip of the same name
    // is replaced. The first clip added becomes the default when there is none.
    void AddClip(std::shared_ptr<AnimationClip> c, const std::string& name = "");
    void RemoveClip(const std::string& name);
    std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return clips_; }

    // Plays the default clip from its start (unless it is the clip playing: that one goes on);
    // false (logged) when there is none.
    bool Play();
    // Plays the named clip, stopping any other; a clip already playing goes on from where it is.
    // False (logged) when no clip has that name.
    bool Play(const std::string& name);
    bool Play(const std::shared_ptr<AnimationClip>& c);
    // Stops and rewinds; the pose stays where the last sample put it.
    void Stop();
    // Stops only if the named clip is the one playing.
    void Stop(const std::string& name);

    bool isPlaying() const { return playing_ != nullptr; }
    bool IsPlaying(const std::string& name) const { return playing_ && playing_->name == name; }
    // The playing clip (null when stopped) and the seconds it has played.
    const AnimationClip* playingClip() const { return playing_.get(); }
    float time() const { return elapsed_; }
    // Jumps the playing clip to a time and applies the pose at once.
    void SetTime(float seconds);

    // Called by the animation system once a frame with the game's delta.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void fields(Fields& f) override;

private:
    void Apply(bool& finished);
    std::string ClipsJson() const;
    void ReadClips(const std::string& text);
    void ReadDefault(const std::string& text);

    std::vector<std::shared_ptr<AnimationClip>> clips_;
    std::shared_ptr<AnimationClip> playing_;
    float elapsed_ = 0;
    AnimationSystem* system_ = nullptr;
};

}  // namespace engine
