/*
 * Holds the registered animations as plain pointers it doesn't own and advances them with the
 * frame's delta. Since the list can change during that pass, removal works differently inside and
 * outside it.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"

namespace engine {

AnimationSystem* AnimationSystem::current_ = nullptr;

AnimationSystem::AnimationSystem() { current_ = this; }

// The check keeps the end of an older system from clearing a newer one that has become current.
AnimationSystem::~AnimationSystem() {
    if (current_ == this) current_ = nullptr;
}

AnimationSystem* AnimationSystem::Get() {
    if (current_) return current_;
    Engine* e = Engine::Current();
    if (!e) {
        Log::Error("Animation: no engine is running, clip not played");
        return nullptr;
    }
    return e->AddSystem(std::make_unique<AnimationSystem>());
}

void AnimationSystem::OnAnimate(float dt) {
    advancing_ = true;
    // Clips may create or disable animations (an activation key): new ones wait for the next
    // frame, removed ones leave a null behind.
    size_t n = animations_.size();
    // Indexing survives a Register during the pass, which may reallocate the vector and would
    // invalidate iterators.
    for (size_t i = 0; i < n; ++i)
        if (Animation* a = animations_[i]) a->Advance(dt);
    advancing_ = false;
    std::erase(animations_, nullptr);
}

void AnimationSystem::Register(Animation* a) {
    if (std::find(animations_.begin(), animations_.end(), a) == animations_.end()) animations_.push_back(a);
}

void AnimationSystem::Unregister(Animation* a) {
    auto it = std::find(animations_.begin(), animations_.end(), a);
    if (it == animations_.end()) return;
    // Erasing here would shift later entries down, and the running loop would skip one.
    if (advancing_)
        *it = nullptr;
    else
        animations_.erase(it);
}

size_t AnimationSystem::count() const {
    return size_t(std::count_if(animations_.begin(), animations_.end(), [](Animation* a) { return a != nullptr; }));
}

}  // namespace engine
