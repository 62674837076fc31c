#pragma once
// What a player sees of the scoring objects of a level: a ring ("yello" ... "white") or an object
// tagged "target" is in sight while its trigger is live (the object active, its collider on)
// and something of its target is drawn: an enabled mesh or sprite on an active object under the
// ring's parent (the target it belongs to; the scoring object itself when it has no parent).
// Arrows stuck in it (their holders "tmp") do not count: a target that has flown apart is not
// seen by the arrow left where it was.
#include <vector>

namespace engine {
class GameObject;
}

namespace tools {

bool IsScoring(const engine::GameObject& g);
bool InSight(engine::GameObject& g);
// Every scoring object in sight.
std::vector<engine::GameObject*> ScoringInSight();

}  // namespace tools
