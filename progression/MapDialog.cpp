/*
 * Scrolls the map to the last played level when it opens and switches between map pages. Start
 * positions the view's content once the layout is up to date, and goalAbove adds the extra scroll
 * that keeps a walking marker's destination in sight. Next and Prev go through showPage, which
 * keeps currentContent, the active page and the scroll view's content in step.
 */
#include "progression/MapDialog.h"

#include <algorithm>

#include "engine/ui/Text.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "progression/LevelMap.h"
#include "progression/MapLevel.h"
#include "progression/PrefKeys.h"

using namespace engine;

MapDialog* MapDialog::_instance = nullptr;

void MapDialog::fields(Fields& f) {
    f("mapScrollview", mapScrollview);
    f("contents", contents);
}

void MapDialog::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void MapDialog::Start() {
    _instance = this;
    currentContent = 0;
    // The positions read below count only after a layout pass.
    Canvas::ForceUpdateCanvases();
    ScrollView* view = mapScrollview ? mapScrollview->GetComponent<ScrollView>() : nullptr;
    LevelMap* map = LevelMap::_instance;
    MapLevel* node = map ? map->FindLevel(PrefKeys::Read(PrefKeys::lastplayedlevel)) : nullptr;
    // With no view or no node for the level, the page stays where it is.
    if (!view || !view->content || !node) return;
    RectTransform* viewport = view->viewport ? view->viewport : mapScrollview->GetComponent<RectTransform>();
    glm::vec2 v = viewport ? glm::vec2(viewport->transform().localPosition()) : glm::vec2(0);
    glm::vec2 p = glm::vec2(node->transform().localPosition());
    Transform& content = view->content->transform();
    // Only along the axes the view scrolls: the road swings left and right inside a page that
    // does not, and moving the page sideways would uncover the view's edge.
    const glm::vec3 placed = content.localPosition();
    content.SetLocalPosition(glm::vec3(0));
    // The page moves opposite to the node's offset: with the viewport at 0, a node at y = 900 puts
    // the page at -900.
    glm::vec3 at(view->horizontal ? -(v.x + p.x) : placed.x, view->vertical ? -(v.y + p.y) : placed.y, 0);
    if (viewport && view->vertical) at.y -= goalAbove(*map, *viewport, at.y);
    content.SetLocalPosition(at);
}

// Returns how far the goal's top lies above the viewport's top edge, or 0 if it fits. With the
// page at -900, a top of 1500 and an edge at 500, the excess is 100 and the page goes to -1000.
float MapDialog::goalAbove(const LevelMap& map, const RectTransform& viewport, float pageY) const {
    // When the marker is on its way to the next level, the scroll also shows where it arrives:
    // the marker there and the node beside it.
    glm::vec3 spot;
    MapLevel* goal = map.FindLevel(map.markerGoal());
    // An equal goal and level mean no walk is under way. MarkerSpot fails without a marker, so
    // playerMarker can be used below.
    if (!goal || map.markerGoal() == map.markerLevel() || !map.MarkerSpot(map.markerGoal(), spot)) return 0;
    auto* marker = map.playerMarker->GetComponent<RectTransform>();
    auto* node = goal->GetComponent<RectTransform>();
    float top = spot.y + (marker ? marker->rect().max().y : 0);
    // The higher of marker and node counts, so neither is cut off.
    if (node) top = std::max(top, goal->transform().localPosition().y + node->rect().max().y);
    return std::max(0.0f, pageY + top - viewport.rect().max().y);
}

void MapDialog::showPage(int index) {
    // An empty list turns every index away, which also guards the lookup of the old page.
    if (index < 0 || index >= int(contents.size())) return;
    // Hidden before the new page is shown, so asking for the current page leaves it visible.
    if (RectTransform* old = contents[size_t(currentContent)]) old->gameObject().SetActive(false);
    currentContent = index;
    RectTransform* page = contents[size_t(index)];
    if (!page) return;
    if (ScrollView* view = mapScrollview ? mapScrollview->GetComponent<ScrollView>() : nullptr) view->content = page;
    page->gameObject().SetActive(true);
}

void MapDialog::Next() {
    // The size is cast before 1 is taken off: an empty list gives -1 instead of wrapping round to
    // a huge number.
    if (currentContent < int(contents.size()) - 1) showPage(currentContent + 1);
}

void MapDialog::Prev() {
    if (currentContent > 0) showPage(currentContent - 1);
}
