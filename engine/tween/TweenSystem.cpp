#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

TweenSystem* TweenSystem::current_ = nullptr;

namespace {
uint64_t g_nextId = 1;  // unique across engines, so a handle never outlives its tween's identity
}

TweenSystem::TweenSystem() {
    if (Engine* e = Engine::Current()) {
        gameClock_ = e->time().time;
        realClock_ = e->time().realtime;
        world_ = &e->world();
        world_->Subscribe(this);
    }
    order_.reserve(1024);
    current_ = this;
}

TweenSystem::~TweenSystem() {
    // No callbacks at shutdown: the objects they would reach are already gone.
    if (world_) world_->Unsubscribe(this);
    if (current_ == this) current_ = nullptr;
}

TweenSystem* TweenSystem::Get() {
    if (current_) return current_;
    Engine* e = Engine::Current();
    if (!e) {
        Log::Error("Tween couldn't be created: no engine is running");
        return nullptr;
    }
    return e->AddSystem(std::make_unique<TweenSystem>());
}

void TweenSystem::OnAnimate(float dt) {
    (void)dt;  // tweens read the clocks, not the delta
    Engine& e = Engine::Get();
    Advance(e.time().time, e.time().realtime);
}

Tween* TweenSystem::Create() {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back(std::make_unique<Tween>());
    }
    Tween& t = *slots_[slot];
    t = Tween{};
    t.id = g_nextId++;
    t.slot = slot;
    t.alive = true;
    t.startClock = gameClock_;
    order_.push_back(&t);
    return &t;
}

Tween* TweenSystem::Find(uint32_t slot, uint64_t id) const {
    if (id == 0 || slot >= slots_.size()) return nullptr;
    Tween* t = slots_[slot].get();
    return t->id == id ? t : nullptr;
}

void TweenSystem::MakeBinding(Tween::Binding& b, Object& target) {
    b = Tween::Binding{};
    GameObject* go = nullptr;
    if (auto* c = dynamic_cast<Component*>(&target)) {
        b.component = c;
        go = &c->gameObject();
    } else {
        go = dynamic_cast<GameObject*>(&target);
    }
    if (!go) {
        Log::Warning("Tween target is neither a scene object nor a component; it is not tracked");
        b = Tween::Binding{};
        return;
    }
    b.target = &target;
    b.object = go;
    b.life = target.life();
}

void TweenSystem::Bind(Tween& t, Object& target) { MakeBinding(t.owner, target); }

void TweenSystem::AddTarget(Tween& t, Object& target) { MakeBinding(t.extra, target); }

void TweenSystem::OnObjectMarkedForDestroy(GameObject& obj) { KillBoundTo(&obj); }

void TweenSystem::OnComponentMarkedForDestroy(Component& c) {
    for (size_t i = 0; i < order_.size(); ++i) {  // by index: kill callbacks may create tweens
        Tween* t = order_[i];
        if (t->alive && (t->owner.Holds(&c) || t->extra.Holds(&c))) Die(*t);  // never written again
    }
}

void TweenSystem::Advance(double gameClock, double realClock) {
    if (advancing_) return;  // a callback stepping the system again would reorder the frame
    advancing_ = true;
    gameClock_ = gameClock;
    realClock_ = realClock;
    // Tweens created by callbacks during this pass land past n and first move next frame.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* t = order_[i];
        if (t->alive) Step(*t);
    }
    advancing_ = false;
    Recycle();
}

void TweenSystem::Step(Tween& t) {
    if (t.TargetGone()) {  // paused and finished ones too: a gone target ends them all
        Die(t);
        return;
    }
    if (!t.playing || t.completed) return;
    double elapsed = Clock(t.ignoreTimeScale) - t.startClock - double(t.delay);
    if (elapsed < 0) return;  // still in its delay
    if (!t.started) {
        t.from = t.Read();
        t.started = true;
    }
    bool finished = false;
    float e = t.Fraction(elapsed, finished);
    const uint32_t run = t.runId;
    t.Write(t.Blend(e));
    if (!t.alive || t.runId != run) return;  // a setter is game code too
    if (t.onUpdate) {
        t.onUpdate();
        if (!t.alive || t.runId != run) return;  // killed or restarted from its own step
    }
    if (!finished) return;
    t.completed = true;
    t.playing = false;
    if (t.onComplete) {
        t.onComplete();
        if (!t.alive || t.runId != run) return;
    }
    if (t.autoKill) Die(t);
}

void TweenSystem::Finish(Tween& t) {
    if (!t.started) {
        t.from = t.Read();
        t.started = true;
    }
    t.Write(t.FinalValue());
    t.completed = true;
    t.playing = false;
    if (t.onComplete) t.onComplete();
}

void TweenSystem::Die(Tween& t) {
    if (!t.alive) return;
    t.alive = false;
    t.playing = false;
    ++dead_;
    if (t.onKill) t.onKill();
}

void TweenSystem::Kill(Tween& t, bool complete) {
    if (!t.alive) return;
    if (complete && !t.completed && !t.TargetGone()) {
        Finish(t);
        if (!t.alive) return;  // OnComplete killed it already
    }
    Die(t);
}

void TweenSystem::Complete(Tween& t) {
    if (!t.alive || t.completed || t.TargetGone()) return;
    const uint32_t run = t.runId;
    Finish(t);
    if (t.alive && t.runId == run && t.autoKill) Die(t);
}

void TweenSystem::Restart(Tween& t, bool includeDelay) {
    if (!t.alive || t.TargetGone()) return;  // a gone target is left to the next step
    if (t.started) t.Write(t.from);
    t.startClock = Clock(t.ignoreTimeScale) - (includeDelay ? 0.0 : double(t.delay));
    t.completed = false;
    t.playing = true;
    ++t.runId;
}

void TweenSystem::Pause(Tween& t) {
    if (!t.alive || !t.playing || t.completed) return;
    t.playing = false;
    t.pausedAt = Clock(t.ignoreTimeScale);
}

void TweenSystem::Play(Tween& t) {
    if (!t.alive || t.playing || t.completed) return;
    t.startClock += Clock(t.ignoreTimeScale) - t.pausedAt;
    t.playing = true;
}

void TweenSystem::SetIgnoreTimeScale(Tween& t, bool on) {
    if (t.ignoreTimeScale == on) return;
    // Keep the time already run: move both marks onto the other clock.
    double shift = Clock(on) - Clock(t.ignoreTimeScale);
    t.startClock += shift;
    t.pausedAt += shift;
    t.ignoreTimeScale = on;
}

int TweenSystem::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // By index: kill callbacks may create tweens.
    for (size_t i = 0; i < order_.size(); ++i) {
        Tween* t = order_[i];
        if (t->alive && (t->owner.Holds(target) || t->extra.Holds(target))) {
            Kill(*t, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenSystem::KillBoundTo(const GameObject* obj) {
    int killed = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        Tween* t = order_[i];
        if (t->alive && (t->owner.Covers(obj) || t->extra.Covers(obj))) {
            Die(*t);  // the target is going: never written again
            ++killed;
        }
    }
    return killed;
}

void TweenSystem::KillAll(bool complete) {
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i]->alive) Kill(*order_[i], complete);
}

void TweenSystem::Clear() {
    if (advancing_) {
        Log::Error("Tweens can't be cleared from inside a tween callback");
        return;
    }
    for (Tween* t : order_) {
        if (t->alive) ++dead_;
        t->alive = false;
    }
    Recycle();
}

void TweenSystem::Recycle() {
    if (dead_ == 0) return;
    auto keep = std::remove_if(order_.begin(), order_.end(), [this](Tween* t) {
        if (t->alive) return false;
        // Dropping the callbacks here, not at the kill: a callback may be the one that killed it.
        const uint64_t id = t->id;  // kept so old handles still find it, dead
        const uint32_t slot = t->slot;
        *t = Tween{};
        t->id = id;
        t->slot = slot;
        free_.push_back(t->slot);
        return true;
    });
    order_.erase(keep, order_.end());
    dead_ = 0;
}

}  // namespace engine
