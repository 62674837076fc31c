#pragma once
// Lifetime tokens. Every GameObject and Component carries a shared "alive" flag; a Ref<T> keeps a
// raw pointer together with that flag, so tweens, routines and callbacks can hold on to an object
// that may be destroyed under them and find out without touching freed memory.
#include <memory>

namespace engine {

struct Life {
    bool alive = true;
};

class Object {
public:
    Object() : life_(std::make_shared<Life>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    const std::shared_ptr<Life>& life() const { return life_; }
    // True from the moment Destroy() marks the object (it still exists until the end of the frame).
    bool IsMarkedForDestroy() const { return marked_; }

protected:
    friend class World;
    bool marked_ = false;

private:
    std::shared_ptr<Life> life_;
};

// A weak reference that turns null once its target is deleted.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : p_(p), life_(p ? p->life() : nullptr) {}  // NOLINT: implicit on purpose
    T* get() const { return (life_ && life_->alive) ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { p_ = nullptr; life_.reset(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    T* p_ = nullptr;
    std::shared_ptr<Life> life_;
};

}  // namespace engine
