/*
 * Turns calls on a weak handle into work on the tween it names. Each call looks the tween up
 * afresh through Live, by slot and id in the current system, so no Tween pointer is kept between
 * calls. Plain settings are written straight into the tween and take effect when the system next
 * reads them, while changes that involve clocks, callbacks or bindings go through the system.
 */
#include "engine/tween/TweenHandle.h"

#include <cmath>

#include "engine/tween/TweenSystem.h"

namespace engine {

Tween* TweenHandle::Live() const {
    TweenSystem* s = TweenSystem::Current();
    if (!s) return nullptr;
    Tween* t = s->Find(slot_, id_);
    // A recycled slot keeps its old id until it is reused, so Find can return a dead tween; the
    // alive test rejects it.
    return t && t->alive ? t : nullptr;
}

bool TweenHandle::IsActive() const {
    Tween* t = Live();
    // A target can be gone before the system has killed its tween, so alive alone is not enough.
    return t && !t->TargetGone();
}

bool TweenHandle::IsPlaying() const {
    Tween* t = Live();
    return t && !t->TargetGone() && t->playing && !t->completed;
}

bool TweenHandle::IsComplete() const {
    Tween* t = Live();
    return t && !t->TargetGone() && t->completed;
}

void TweenHandle::Kill(bool complete) const {
    if (Tween* t = Live()) TweenSystem::Current()->Kill(*t, complete);
}

void TweenHandle::Complete() const {
    if (Tween* t = Live()) TweenSystem::Current()->Complete(*t);
}

void TweenHandle::Restart(bool includeDelay) const {
    if (Tween* t = Live()) TweenSystem::Current()->Restart(*t, includeDelay);
}

void TweenHandle::Pause() const {
    if (Tween* t = Live()) TweenSystem::Current()->Pause(*t);
}

void TweenHandle::Play() const {
    if (Tween* t = Live()) TweenSystem::Current()->Play(*t);
}

TweenHandle TweenHandle::SetAutoKill(bool on) const {
    if (Tween* t = Live()) t->autoKill = on;
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (Tween* t = Live()) t->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    // Negative, infinite and NaN delays become 0. Each step subtracts the delay from the elapsed
    // time, so changing it mid-run shifts the tween's progress.
    if (Tween* t = Live()) t->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (Tween* t = Live()) {
        // Zero loops would count as finished on the first step, so 0 is stored as 1.
        t->loops = loops == 0 ? 1 : loops;
        t->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetIgnoreTimeScale(bool on) const {
    // The system also moves the start and pause marks onto the other clock.
    if (Tween* t = Live()) TweenSystem::Current()->SetIgnoreTimeScale(*t, on);
    return *this;
}

TweenHandle TweenHandle::SetTarget(Object& target) const {
    if (Tween* t = Live()) TweenSystem::Current()->AddTarget(*t, target);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
    if (Tween* t = Live()) t->onUpdate = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
    if (Tween* t = Live()) t->onComplete = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnKill(std::function<void()> fn) const {
    if (Tween* t = Live()) t->onKill = std::move(fn);
    return *this;
}

float TweenHandle::Duration() const {
    Tween* t = Live();
    return t ? t->duration : 0.0f;
}

}  // namespace engine
