/*
 * Links a component to its object, its world and the engine's scheduler. Routines and named calls
 * are handed to the scheduler with this component as their owner, and stopping or cancelling finds
 * them by that owner. Starting either needs an active object and no destroy mark; the component's
 * own enabled flag is not consulted.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return go_->transform(); }
const std::string& Component::name() const { return go_->name; }

// The flag changes before the world is told, so the world sees the new state. Setting the same
// value again tells it nothing, and without an object or a world only the flag is stored.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (go_ && go_->world_) go_->world_->ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && go_ && go_->activeInHierarchy(); }

bool Component::OnItsWayOut() const { return IsMarkedForDestroy() || (go_ && go_->IsMarkedForDestroy()); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // A component on its way out starts nothing (kill callbacks fire while a scene is torn down).
    if (OnItsWayOut()) return {};
    if (!go_ || !go_->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the object '" + (go_ ? go_->name : std::string("?")) +
                     "' is inactive");
        return {};
    }
    return Engine::Get().scheduler().Start(std::move(routine), this);
}

// An empty handle, or one whose routine belongs to another component, is ignored.
void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle.state() && handle.state()->ownerRaw == this) Engine::Get().scheduler().Stop(handle.state());
}

void Component::StopAllRoutines() { Engine::Get().scheduler().StopAllOwnedBy(this); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    if (!go_ || !go_->activeInHierarchy() || OnItsWayOut()) return;
    auto& s = Engine::Get().scheduler();
    // The due time is absolute on the scaled game clock: at time 12 a delay of 0.5 gives 12.5.
    s.Invoke(this, name, Engine::Get().time().time + double(delay), -1.0f, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, float first, float period, std::function<void()> fn) {
    if (!go_ || !go_->activeInHierarchy() || OnItsWayOut()) return;
    auto& s = Engine::Get().scheduler();
    s.Invoke(this, name, Engine::Get().time().time + double(first), period, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) { Engine::Get().scheduler().CancelInvoke(this, name); }
void Component::CancelInvoke() { Engine::Get().scheduler().CancelAllInvokes(this); }
bool Component::IsInvoking(const std::string& name) const { return Engine::Get().scheduler().IsInvoking(this, name); }

}  // namespace engine
