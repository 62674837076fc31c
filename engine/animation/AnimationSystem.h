#pragma once
// Advances every enabled Animation once a frame, in the animation step after the tweens.
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Animation;

class AnimationSystem : public System {
public:
    // Above the tweens' order: clips sample after tweens have written.
    static constexpr int kOrder = 100;

    AnimationSystem();
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem* Current() { return current_; }
    // The current system; adds one to the running engine when none was installed (null when no
    // engine runs).
    static AnimationSystem* Get();

    void OnAnimate(float dt) override;
    int order() const override { return kOrder; }

    void Register(Animation* a);
    void Unregister(Animation* a);
    size_t count() const;

private:
    static AnimationSystem* current_;
    std::vector<Animation*> animations_;  // null entries are removed after the pass
    bool advancing_ = false;
};

}  // namespace engine
