#pragma once
// A hidden component added to every object that has a tween bound to it (or to one of its
// components). Destroy() calls OnMarkedForDestroy at once, so those tweens die, and their kill
// callbacks run, while the object and its scene still exist.
#include "engine/core/Component.h"

namespace engine {

class TweenLink : public Component {
public:
    void OnMarkedForDestroy() override;
};

}  // namespace engine
