/*
 * Kills the tweens bound to its object without writing their end values.
 */
#include "engine/tween/TweenLink.h"

#include "engine/tween/TweenSystem.h"

namespace engine {

void TweenLink::OnMarkedForDestroy() {
    if (TweenSystem* s = TweenSystem::Current()) s->KillBoundTo(&gameObject());
}

}  // namespace engine
