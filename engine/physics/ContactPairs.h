#pragma once
// Which pairs of colliders touch, and which began to touch in the current step.
//
// A pair is kept while it touches (or stays within the contact margin after touching) and reports
// one enter until it separates. During a step the sweeps and the contact scan list every pair they
// find; a pair found first reports enter only when it did not touch after the last step.
#include <vector>

#include "engine/physics/ContactEvent.h"

namespace engine {

class Collider;

class ContactPairs {
public:
    // Unordered pair of colliders.
    struct Key {
        const Collider* a;
        const Collider* b;
        bool operator<(const Key& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Key& o) const = default;
    };
    static Key MakeKey(const Collider* x, const Collider* y) { return x < y ? Key{x, y} : Key{y, x}; }

    void BeginStep();
    // True when the pair touched after the last step.
    bool WasTouching(const Key& k) const;
    // True when the pair was already found in this step.
    bool Listed(const Key& k) const;
    // Lists a pair as touching after this step.
    void Keep(const Key& k) { next_.push_back(k); }
    // The enter of this step for the pair, or null.
    ContactEvent* FindEnter(const Key& k);
    void AddEnter(const ContactEvent& e) { enters_.push_back(e); }
    // The pairs found in this step become the touching ones.
    void EndStep();
    // Hands over this step's enters, in the order they were found.
    std::vector<ContactEvent> TakeEnters();
    // Forgets every pair of a collider that leaves the world (or its body).
    void Forget(const Collider* c);

private:
    std::vector<Key> pairs_;  // touching after the last step, sorted
    std::vector<Key> next_;   // found in this step
    std::vector<ContactEvent> enters_;
};

}  // namespace engine
