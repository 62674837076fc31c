#pragma once
// Every live component of a drawable type, in creation order. Components join in their
// constructor and leave in their destructor; the renderer skips those that are not active and
// enabled, so hiding or deactivating needs no bookkeeping.
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// What the renderer draws of a list: active and enabled, and not on its way out.
inline bool Drawn(const Component* c) { return !c->IsMarkedForDestroy() && c->isActiveAndEnabled(); }

template <class T>
class RenderList {
public:
    static std::vector<T*>& All() {
        static std::vector<T*> all;
        return all;
    }
    static void Add(T* t) { All().push_back(t); }
    static void Remove(T* t) { std::erase(All(), t); }
};

}  // namespace engine
