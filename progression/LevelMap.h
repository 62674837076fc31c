#pragma once
// The level map's own layer, on the map root beside MapManager: the per-level star store, the
// lock rule, completing a level, refreshing every node, looking a node up by number, the click
// setting, and the selection notification raised when an open level is chosen (after the
// player marker has walked to its node, when walkToSelection is on). The marker stands at a
// node's PathPivot, beside its number, and walks node by node along the road.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"

class MapLevel;

// How a node shows its stars: three separate stars, or one picture per count.
enum class StarsType { Separated = 0, Solid = 1 };

class LevelMap : public engine::Component {
public:
    static LevelMap* _instance;

    bool clickEnabled = true;            // node taps through the pointer count only while on
    bool walkToSelection = true;         // the marker walks to a node before it is reported
    float walkSecondsPerNode = 0.18f;    // the marker's pace along the path
    engine::GameObject* playerMarker = nullptr;
    StarsType starsType = StarsType::Separated;

    using LevelReached = std::function<void(int level)>;

    void fields(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

    // Star store: "Level.{0:000}.StarsCount", absent = 0; a value outside 0..3 reads as absent.
    static int StoredStars(int level);
    // The best stars a win saved for the level ("currentlevel" + N + "star"), absent = 0; a value
    // outside 0..3 reads as absent, so the next win stores a count the map accepts.
    static int SavedStars(int level);
    // Level 1 is never locked; level N is locked while level N - 1 has no stored star.
    static bool IsLocked(int level);
    // Stores the better of the stored count and stars (1..3) for an open level, then refreshes.
    void CompleteLevel(int level, int stars);
    void RefreshAll();
    MapLevel* FindLevel(int number) const;
    const std::vector<MapLevel*>& levels() const { return levels_; }
    // Called by a node: a locked level is ignored, an open one is reported to every subscriber.
    void SelectLevel(int number);
    // Puts the marker on the node at once.
    void PlaceMarker(int number);
    // Walks the marker along the road to the node without selecting it (the level after a win).
    void WalkMarker(int number);
    // The node the marker stands on (0 before it was placed).
    int markerLevel() const { return markerLevel_; }
    // The node the marker stands on or is walking to.
    int markerGoal() const { return markerGoal_; }
    // Where the marker stands on the node, in the space of the marker's parent; false when there
    // is no such node or no marker.
    bool MarkerSpot(int number, glm::vec3& spot) const;

    int Subscribe(LevelReached fn);
    void Unsubscribe(int id);

    // Nodes register themselves when they wake.
    void AddNode(MapLevel* node);
    void RemoveNode(MapLevel* node);

private:
    engine::Routine walkTo(int number, bool report);
    void startWalk(int number, bool report);
    void setMarker(int number);
    void raiseReached(int number);

    std::vector<MapLevel*> levels_;
    std::vector<std::pair<int, LevelReached>> subscribers_;
    int nextSubscriber_ = 1;
    int markerLevel_ = 0;
    int markerGoal_ = 0;
    engine::RoutineHandle walk_;
    engine::TweenHandle step_;
};
