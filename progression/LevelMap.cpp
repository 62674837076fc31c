/*
 * Derives locks from stored stars and moves the player marker between the registered nodes.
 * SelectLevel either places the marker and reports the level at once, or starts a walk that
 * reports on arrival; WalkMarker walks without reporting. markerLevel_ is the last node reached
 * and markerGoal_ the node aimed at, and the two are equal when the marker is at rest. walk_ and
 * step_ belong to a single walk and are stopped together before the marker is sent elsewhere.
 */
#include "progression/LevelMap.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "progression/MapLevel.h"
#include "progression/PrefKeys.h"

using namespace engine;

LevelMap* LevelMap::_instance = nullptr;

void LevelMap::fields(Fields& f) {
    f("clickEnabled", clickEnabled);
    f("walkToSelection", walkToSelection);
    f("walkSecondsPerNode", walkSecondsPerNode);
    f("playerMarker", playerMarker);
    f("starsType", starsType);
}

void LevelMap::Awake() { _instance = this; }

void LevelMap::OnDestroy() {
    // Another map may have taken over _instance in its Awake already; its pointer must survive
    // this one's end.
    if (_instance == this) _instance = nullptr;
}

namespace {
constexpr int kMaxStars = 3;
int InRangeOrAbsent(int stars) { return stars >= 0 && stars <= kMaxStars ? stars : 0; }
}  // namespace

int LevelMap::StoredStars(int level) { return InRangeOrAbsent(PlayerPrefs::GetInt(PrefKeys::mapStars(level))); }

int LevelMap::SavedStars(int level) { return InRangeOrAbsent(PlayerPrefs::GetInt(PrefKeys::levelStar(level))); }

// Level 5 is locked while level 4 has 0 stars. Since a count out of range reads as 0, it locks the
// following level as well.
bool LevelMap::IsLocked(int level) { return level > 1 && StoredStars(level - 1) == 0; }

void LevelMap::CompleteLevel(int level, int stars) {
    if (IsLocked(level)) {
        Log::Info("Can't complete locked level " + std::to_string(level) + ".");
        return;
    }
    // Zero stars are refused, as a stored star is what opens the next level.
    if (stars < 1 || stars > kMaxStars) {
        Log::Info("Can't complete level " + std::to_string(level) + ". Invalid stars count " + std::to_string(stars) +
                  ".");
        return;
    }
    // Replaying a three-star level for one star leaves 3 in the store.
    if (StoredStars(level) < stars) PlayerPrefs::SetInt(PrefKeys::mapStars(level), stars);
    RefreshAll();
}

void LevelMap::RefreshAll() {
    for (MapLevel* node : levels_) node->UpdateState(StoredStars(node->Number), IsLocked(node->Number));
}

MapLevel* LevelMap::FindLevel(int number) const {
    for (MapLevel* node : levels_)
        if (node->Number == number) return node;
    return nullptr;
}

void LevelMap::SelectLevel(int number) {
    if (IsLocked(number)) {
        Log::Info("Level " + std::to_string(number) + " is locked");
        return;
    }
    // A walk needs a node to start from, so a marker not yet placed (0) is set down directly.
    // Choosing the node it last reached also skips the walk and reports at once, even if it was
    // walking away.
    if (walkToSelection && playerMarker && markerLevel_ != 0 && markerLevel_ != number && FindLevel(number)) {
        startWalk(number, true);
        return;
    }
    PlaceMarker(number);
    raiseReached(number);
}

bool LevelMap::MarkerSpot(int number, glm::vec3& spot) const {
    MapLevel* node = FindLevel(number);
    if (!node || !playerMarker) return false;
    // The pivot is optional; a node without one has the marker stand on the node itself.
    GameObject& at = node->PathPivot ? *node->PathPivot : node->gameObject();
    // A map that has just been loaded has not been laid out yet: its nodes all stand at their
    // parents' origins until the first layout pass places them.
    auto* rect = at.GetComponent<RectTransform>();
    if (rect && rect->layoutFrame() == 0) Canvas::ForceUpdateCanvases();
    // In the marker's parent's space, so that a scroll of the map during a walk moves the marker
    // with the road.
    Transform& marker = playerMarker->transform();
    const glm::vec3 world = at.transform().position();
    spot = marker.parent() ? marker.parent()->InverseTransformPoint(world) : world;
    // The marker keeps its own depth and takes only x and y from the node.
    spot.z = marker.localPosition().z;
    return true;
}

void LevelMap::PlaceMarker(int number) {
    // Checked before anything is stopped, so a request for an unknown node leaves a running walk
    // alone.
    if (!FindLevel(number) || !playerMarker) return;
    // Both have to end: the routine would start further steps, and the tween would go on moving
    // the marker.
    StopRoutine(walk_);
    step_.Kill();
    setMarker(number);
}

void LevelMap::setMarker(int number) {
    glm::vec3 spot;
    if (!MarkerSpot(number, spot)) return;
    playerMarker->transform().SetLocalPosition(spot);
    markerLevel_ = markerGoal_ = number;
}

void LevelMap::WalkMarker(int number) {
    // Compared with the goal, not the node last reached, so repeating a request does not restart
    // the walk.
    if (!playerMarker || !FindLevel(number) || number == markerGoal_) return;
    if (markerLevel_ == 0) {
        PlaceMarker(number);
        return;
    }
    startWalk(number, false);
}

void LevelMap::startWalk(int number, bool report) {
    StopRoutine(walk_);
    step_.Kill();
    markerGoal_ = number;
    walk_ = StartRoutine(walkTo(number, report));
}

// At 0.18 seconds per node, two nodes take 0.36 seconds; thirty nodes are cut to 0.05 each, 1.5 in
// all. A walk interrupted between nodes 4 and 5 counts from 4, so a new one to 7 heads for 5
// first.
Routine LevelMap::walkTo(int number, bool report) {
    // Node by node along the path, so the marker follows the road rather than cutting across.
    int step = number > markerLevel_ ? 1 : -1;
    // A long way goes quicker per node: never more than about a second and a half in all.
    float perNode = std::min(walkSecondsPerNode, 1.5f / float(std::abs(number - markerLevel_)));
    while (markerLevel_ != number) {
        int next = markerLevel_ + step;
        glm::vec3 spot;
        // A gap in the node numbers ends the stepping, and setMarker below puts the marker
        // straight on the goal.
        if (!MarkerSpot(next, spot)) break;
        step_ = DOLocalMove(playerMarker->transform(), spot, perNode);
        co_await step_;
        // Advanced only after the step has finished, so an interrupted walk still knows the last
        // node it reached.
        markerLevel_ = next;
    }
    setMarker(number);
    if (report) raiseReached(number);
}

void LevelMap::raiseReached(int number) {
    // A copy: a subscriber may unsubscribe (or leave the scene) while being told.
    auto subs = subscribers_;
    for (auto& [id, fn] : subs)
        if (fn) fn(number);
}

// Ids count up from 1 and are not reissued, so an old id cannot remove a later subscriber.
int LevelMap::Subscribe(LevelReached fn) {
    subscribers_.emplace_back(nextSubscriber_, std::move(fn));
    return nextSubscriber_++;
}

void LevelMap::Unsubscribe(int id) {
    subscribers_.erase(std::remove_if(subscribers_.begin(), subscribers_.end(),
                                      [id](const auto& s) { return s.first == id; }),
                       subscribers_.end());
}

void LevelMap::AddNode(MapLevel* node) {
    // A node registered twice is kept once, so RefreshAll updates it once.
    if (std::find(levels_.begin(), levels_.end(), node) == levels_.end()) levels_.push_back(node);
}

void LevelMap::RemoveNode(MapLevel* node) { levels_.erase(std::remove(levels_.begin(), levels_.end(), node), levels_.end()); }
