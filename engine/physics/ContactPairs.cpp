/*
 * Keeps the touching pairs as a sorted vector that each step replaces. BeginStep empties the
 * step's lists, Keep and AddEnter fill them, and EndStep sorts the finds and swaps them in. Until
 * that swap WasTouching still answers for the previous step, while Listed answers for the current
 * one.
 */
#include "engine/physics/ContactPairs.h"

#include <algorithm>

namespace engine {

void ContactPairs::BeginStep() {
    enters_.clear();
    next_.clear();
}

bool ContactPairs::WasTouching(const Key& k) const { return std::binary_search(pairs_.begin(), pairs_.end(), k); }

// A linear search, because next_ stays in the order of finding until EndStep sorts it.
bool ContactPairs::Listed(const Key& k) const { return std::find(next_.begin(), next_.end(), k) != next_.end(); }

// The pointer goes into enters_, so a later AddEnter or TakeEnters can invalidate it.
ContactEvent* ContactPairs::FindEnter(const Key& k) {
    ContactEvent* found = nullptr;
    for (ContactEvent& e : enters_)
        if (MakeKey(e.a, e.b) == k) found = &e;
    return found;
}

void ContactPairs::EndStep() {
    std::sort(next_.begin(), next_.end());
    // unique drops only neighbouring duplicates, so the sort must come first; WasTouching's binary
    // search relies on the same order.
    next_.erase(std::unique(next_.begin(), next_.end()), next_.end());
    pairs_.swap(next_);
}

std::vector<ContactEvent> ContactPairs::TakeEnters() {
    std::vector<ContactEvent> out;
    out.swap(enters_);
    return out;
}

void ContactPairs::Forget(const Collider* c) {
    // remove_if keeps the order of what remains, so pairs_ stays sorted.
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [c](const Key& k) { return k.a == c || k.b == c; }),
                 pairs_.end());
}

}  // namespace engine
