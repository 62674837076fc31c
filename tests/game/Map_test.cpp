// The level map headless: the stars and locks it derives from the saved progress, tapping and
// dragging its nodes, its back key, the bow patterns dialog, the loading bar, and the whole road
// from the map into level 1 and back.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "dialogs/DialogLoader.h"
#include "dialogs/GameOver.h"
#include "dialogs/GameWin.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/ScreenLocator.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "progression/BowPattern.h"
#include "progression/GemController.h"
#include "progression/LevelMap.h"
#include "progression/Loadingbar.h"
#include "progression/MapLevel.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "support/Aim.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;
using engine::PlayerPrefs;

constexpr int kLevels = 35;

// Saved progress: keys and their int values, stored before the map starts.
using Store = std::map<std::string, int>;

// --- what the map shows, in window pixels and in draw order --------------------------------------

engine::UiRect Bounds(const GameObject& obj) {
    auto* r = obj.GetComponent<engine::RectTransform>();
    return r ? r->ScreenBounds() : engine::UiRect{};
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    engine::UiRect i = a.Intersect(b);
    return i.width > 0.5f && i.height > 0.5f;
}

// The shown objects under root that draw something, parents before children and earlier
// siblings before later ones: the order they are painted in.
void Painted(GameObject& obj, std::vector<GameObject*>& out) {
    if (!obj.activeInHierarchy()) return;
    if (auto* g = obj.GetComponent<engine::Graphic>(); g && g->color.a > 0.05f) out.push_back(&obj);
    for (engine::Transform* child : obj.transform().children()) Painted(child->gameObject(), out);
}

std::vector<GameObject*> Painted() {
    std::vector<GameObject*> out;
    if (GameObject* root = GameObject::Find("Map")) Painted(*root, out);
    return out;
}

bool Inside(const GameObject& inner, const GameObject& outer) {
    for (const engine::Transform* t = &inner.transform(); t; t = t->parent())
        if (&t->gameObject() == &outer) return true;
    return false;
}

// What is painted over a label (after it, mostly opaque, across its rect), by name.
std::vector<std::string> PaintedOver(const GameObject& label) {
    std::vector<std::string> over;
    bool after = false;
    for (GameObject* g : Painted()) {
        if (g == &label) {
            after = true;
            continue;
        }
        if (after && !Inside(*g, label) && g->GetComponent<engine::Graphic>()->color.a >= 0.5f &&
            Overlap(Bounds(*g), Bounds(label)))
            over.push_back(g->name);
    }
    return over;
}

// The colour of the last image painted under the middle of a label: the face the label stands on.
engine::Color FaceUnder(const GameObject& label) {
    engine::Color face{0, 0, 0, 0};
    for (GameObject* g : Painted()) {
        if (g == &label) break;
        auto* image = g->GetComponent<engine::Image>();
        if (image && image->color.a >= 0.9f && Bounds(*g).Contains(Bounds(label).center())) face = image->color;
    }
    return face;
}

class MapScene : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override { options.scene = "Map"; }
    void BeforeStartScene() override {
        // A value from an earlier visit that the map must replace with the stored one.
        MapManager::currentlevel = 17;
        for (const auto& [key, value] : Saved()) PlayerPrefs::SetInt(key, value);
    }
    virtual Store Saved() const { return {}; }

    void SetUp() override {
        qf::SceneFixture::SetUp();
        Step();  // the map's Start: gem counter, star synchronisation, initial scroll
        // The scroll view then holds the page inside its bounds, which moves the nodes once more.
        Step(2);
        map = LevelMap::_instance;
        manager = MapManager::_instance;
        dialogs = DialogLoader::_instance;
        ASSERT_NE(map, nullptr);
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(dialogs, nullptr);
    }

    MapLevel* Node(int n) const { return map->FindLevel(n); }
    static bool Shown(const GameObject* obj) { return obj && obj->activeInHierarchy(); }
    static int StarsShown(const MapLevel& node) {
        return int(Shown(node.Star1)) + int(Shown(node.Star2)) + int(Shown(node.Star3));
    }
    static engine::Text* Label(GameObject* obj) { return obj ? obj->GetComponent<engine::Text>() : nullptr; }
    static GameObject* Child(GameObject* obj, const std::string& path) {
        engine::Transform* t = obj ? obj->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // Presses and lifts on an object found by reference (names inside dialogs repeat).
    bool TapObject(GameObject* obj) {
        if (!obj) {
            ADD_FAILURE() << "TapObject: no object";
            return false;
        }
        auto at = engine::ScreenLocator::Locate(*obj);
        if (!at) {
            ADD_FAILURE() << "TapObject: " << obj->name << " is not on screen";
            return false;
        }
        Press(at->x, at->y);
        Release();
        return true;
    }
    // Every map dialog that is open (active and not on its way out), by name.
    std::vector<std::string> OpenDialogs() const {
        std::vector<std::string> open;
        for (const char* name : {"LevelInfoDialog", "ShopDialog", "BowPatternDialog", "GemNotEnughDialog",
                                 "network", "Setting", "loading"})
            if (Find(name)) open.push_back(name);
        return open;
    }

    LevelMap* map = nullptr;
    MapManager* manager = nullptr;
    DialogLoader* dialogs = nullptr;
};

// --- the fresh map ----------------------------------------------------------------------------

TEST_F(MapScene, FreshStoreOpensOnlyLevelOneAndStoresNoLevelWon) {
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefKeys::currentlevel));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::currentlevel, -1), 0);
    EXPECT_EQ(MapManager::currentlevel, 0) << "loaded from the store, not kept from before";
    ASSERT_EQ(map->levels().size(), size_t(kLevels));
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        MapLevel* node = Node(n);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->StarsCount, 0);
        EXPECT_EQ(StarsShown(*node), 0);
        EXPECT_EQ(node->IsLocked, n > 1);
        EXPECT_EQ(Shown(node->Lock), n > 1);
        EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::mapStars(n)));
    }
    // The node's counts come from its level file (level 1: 9 arrows, target 3).
    EXPECT_EQ(Node(1)->arrow->text, "Arrows 9");
    EXPECT_EQ(Node(1)->target->text, "Target 3");
}

// --- start-up synchronisation -----------------------------------------------------------------

struct SyncCase {
    const char* name;
    Store saved;
    std::vector<int> stars;  // stars shown on levels 1, 2, ...; 0 for every level after
    int firstLocked;         // every level from here on is locked (the one before it is open)
    std::vector<std::string> logs;
};

std::ostream& operator<<(std::ostream& os, const SyncCase& c) { return os << c.name; }

Store Wins(std::initializer_list<std::pair<int, int>> starKeys, int current,
           std::initializer_list<std::pair<int, int>> mapCopy = {}) {
    Store s{{PrefKeys::currentlevel, current}};
    for (auto [n, stars] : starKeys) s[PrefKeys::levelStar(n)] = stars;
    for (auto [n, stars] : mapCopy) s[PrefKeys::mapStars(n)] = stars;
    return s;
}

const SyncCase kSyncCases[] = {
    // The map had level 5 as its highest open level; levels 5 and 6 were then won in a row.
    {"TwoWinsInARowOpenTheLevelAfter",
     Wins({{1, 3}, {2, 2}, {3, 1}, {4, 2}, {5, 3}, {6, 1}}, 6, {{1, 3}, {2, 2}, {3, 1}, {4, 2}}),
     {3, 2, 1, 2, 3, 1}, 8, {}},
    {"WinsNeverSeenByTheMapAreCopiedInOrder", Wins({{1, 2}, {2, 3}, {3, 1}}, 3), {2, 3, 1}, 5, {}},
    // Level 2 replayed with 1 star after 3: its star key kept 3, "currentlevel" went back to 2.
    {"ReplayWithFewerStarsKeepsTheBest", Wins({{1, 3}, {2, 3}, {3, 2}}, 2, {{1, 3}, {2, 3}, {3, 2}}),
     {3, 3, 2}, 5, {}},
    // Level 1 replayed for 3 stars while level 2 is the highest open: the earlier level catches up.
    {"EarlierLevelCatchesUp", Wins({{1, 3}, {2, 2}}, 1, {{1, 1}, {2, 2}}), {3, 2}, 4, {}},
    {"SavedZeroIsNotCopied", Wins({{1, 0}}, 1), {}, 2, {"Can't complete level 1. Invalid stars count 0."}},
    {"SavedFourIsNotCopied", Wins({{1, 4}}, 1), {}, 2, {"Can't complete level 1. Invalid stars count 4."}},
    // The map's own copy out of its range reads as none: the saved best takes its place.
    {"MapCopyOfSevenIsReplaced", Wins({{1, 2}}, 1, {{1, 7}}), {2}, 3, {}},
    // No star saved for level 1: levels 2 and 3 cannot be completed while locked.
    {"GapLeavesLaterLevelsLocked", Wins({{2, 2}, {3, 3}}, 3), {}, 2,
     {"Can't complete level 1. Invalid stars count 0.", "Can't complete locked level 2.",
      "Can't complete locked level 3."}},
};

class MapSync : public MapScene, public ::testing::WithParamInterface<SyncCase> {
protected:
    Store Saved() const override { return GetParam().saved; }
};

TEST_P(MapSync, NodesShowTheBestStarsAndOpenTheLevelAfter) {
    const SyncCase& c = GetParam();
    EXPECT_EQ(MapManager::currentlevel, c.saved.at(PrefKeys::currentlevel));
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const int want = n <= int(c.stars.size()) ? c.stars[size_t(n - 1)] : 0;
        MapLevel* node = Node(n);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::mapStars(n)), want);
        EXPECT_EQ(node->StarsCount, want);
        EXPECT_EQ(StarsShown(*node), want);
        EXPECT_EQ(node->IsLocked, n >= c.firstLocked);
        EXPECT_EQ(Shown(node->Lock), n >= c.firstLocked);
    }
    for (const std::string& line : c.logs) EXPECT_TRUE(HasLog(line)) << line;
    if (c.logs.empty()) {
        EXPECT_FALSE(HasLog("Can't complete"));
    }
}

INSTANTIATE_TEST_SUITE_P(StoredStates, MapSync, ::testing::ValuesIn(kSyncCases),
                         [](const auto& info) { return std::string(info.param.name); });


// --- tapping nodes ----------------------------------------------------------------------------

class MapWithTwoWins : public MapScene {
protected:
    Store Saved() const override {
        Store s = Wins({{1, 3}, {2, 1}}, 2, {{1, 3}, {2, 1}});
        s[PrefKeys::lastplayedlevel] = 3;  // the map opens on level 3: levels 1 to 4 are clear of the top bar
        return s;
    }
};

TEST_F(MapWithTwoWins, TappingAnOpenNodeSelectsItAndOpensTheLevelCard) {
    ASSERT_EQ(map->markerLevel(), 3);
    ASSERT_TRUE(Tap("Level1"));
    EXPECT_EQ(Find("LevelInfoDialog"), nullptr) << "the marker walks to the node before the card opens";
    ASSERT_TRUE(RunUntil([this] { return Find("LevelInfoDialog") != nullptr; }, 3));
    EXPECT_EQ(MapManager::currentlevel, 1);
    EXPECT_EQ(map->markerLevel(), 1);
    Step();
    GameObject* number = Find("levelnumber");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(Label(number)->text, "1");
}

TEST_F(MapWithTwoWins, TappingALockedNodeOpensNothing) {
    ASSERT_TRUE(Tap("Level4"));
    StepSeconds(2);
    EXPECT_EQ(Find("LevelInfoDialog"), nullptr);
    EXPECT_EQ(MapManager::currentlevel, 2) << "the stored level stays selected";
    EXPECT_TRUE(HasLog("Level 4 is locked"));
}

TEST_F(MapWithTwoWins, ASecondSelectionWhileTheCardIsOpenIsIgnored) {
    ASSERT_TRUE(Tap("Level1"));
    ASSERT_TRUE(RunUntil([this] { return Find("LevelInfoDialog") != nullptr; }, 3));
    // A selection that reaches the map while the card is up (the card covers the nodes, so it
    // comes from the map itself, as a tap through the dialog would).
    map->SelectLevel(3);
    StepSeconds(2);
    EXPECT_EQ(MapManager::currentlevel, 1);
    int cards = 0;
    for (GameObject* g : engine::World::Current().Objects())
        if (g->name == "LevelInfoDialog" && !g->IsMarkedForDestroy() && g->activeInHierarchy()) ++cards;
    EXPECT_EQ(cards, 1);
}

// A press that moves before it lifts: under 10 pixels it is still a tap, from 10 on it drags
// the map and selects nothing.
struct DragCase {
    const char* name;
    glm::vec2 move;
    bool selects;
};

std::ostream& operator<<(std::ostream& os, const DragCase& c) { return os << c.name; }

class MapDrag : public MapWithTwoWins, public ::testing::WithParamInterface<DragCase> {};

TEST_P(MapDrag, OnlyAShortMoveSelectsTheNode) {
    const DragCase& c = GetParam();
    ASSERT_TRUE(Press("Level1"));
    Move(c.move.x, c.move.y, 1);
    Release();
    StepSeconds(2);
    EXPECT_EQ(Find("LevelInfoDialog") != nullptr, c.selects);
    EXPECT_EQ(MapManager::currentlevel, c.selects ? 1 : 2) << "2 is the stored level";
}

INSTANTIATE_TEST_SUITE_P(PressAndRelease, MapDrag,
                         ::testing::Values(DragCase{"Still", {0, 0}, true}, DragCase{"NinePixelsUp", {0, 9}, true},
                                           DragCase{"NinePixelsAcross", {9, 0}, true},
                                           DragCase{"TenPixelsUp", {0, 10}, false},
                                           DragCase{"TenPixelsDiagonal", {6, 8}, false},
                                           DragCase{"ALongDrag", {0, -120}, false}),
                         [](const auto& info) { return std::string(info.param.name); });


// --- how a node looks -------------------------------------------------------------------------

// Level 1 won with 2 stars, level 2 open, level 3 closed, all three in view.
class MapLooks : public MapScene {
protected:
    Store Saved() const override { return Wins({{1, 2}}, 1, {{1, 2}}); }
};

struct LookCase {
    int level;
    const char* look;                  // the look shown
    const char* sign;                  // its badge
    int stars;
};

TEST_F(MapLooks, WonOpenAndClosedLevelsShowDifferentFacesAndKeepTheirNumbers) {
    const LookCase cases[] = {{1, "DoneLook", "DoneLook/check", 2},
                              {2, "OpenLook", "OpenLook/play", 0},
                              {3, "Lock", "Lock/padlock", 0}};
    const char* const looks[] = {"DoneLook", "OpenLook", "Lock"};
    std::vector<glm::vec4> faces;
    for (const LookCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameObject* node = &Node(c.level)->gameObject();
        for (const char* look : looks) EXPECT_EQ(Shown(Child(node, look)), std::string(look) == c.look) << look;
        EXPECT_TRUE(Shown(Child(node, c.sign)));
        EXPECT_EQ(StarsShown(*Node(c.level)), c.stars);
        GameObject* number = Child(node, "number");
        ASSERT_TRUE(Shown(number));
        EXPECT_EQ(Label(number)->text, std::to_string(c.level));
        EXPECT_EQ(PaintedOver(*number), std::vector<std::string>{}) << "nothing hides the number";
        faces.push_back(FaceUnder(*number).vec());
    }
    EXPECT_NE(faces[0], faces[1]) << "won and open";
    EXPECT_NE(faces[1], faces[2]) << "open and closed";
    EXPECT_NE(faces[0], faces[2]) << "won and closed";
}

// The map as the player meets it on windows of three shapes: the page covers the whole view, the
// view ends at the top bar's lower edge and the bar hides what scrolls above it.
struct WindowShape {
    int x, y;  // pixels
};
void PrintTo(const WindowShape& w, std::ostream* os) { *os << w.x << "x" << w.y; }

class MapShapes : public MapLooks, public ::testing::WithParamInterface<WindowShape> {
protected:
    void BeforeStartScene() override {
        engine().screenWidth = GetParam().x;
        engine().screenHeight = GetParam().y;
        MapLooks::BeforeStartScene();
    }
};

TEST_P(MapShapes, ThePageFillsTheViewBelowAnOpaqueTopBar) {
    GameObject* bar = Find("TopBar");
    GameObject* view = Find("Viewport");
    GameObject* page = Find("Page1");
    ASSERT_TRUE(bar && view && page);
    const engine::UiRect b = Bounds(*bar), v = Bounds(*view), p = Bounds(*page);
    EXPECT_NEAR(b.max().y, float(GetParam().y), 1.0f);
    EXPECT_NEAR(v.max().y, b.min().y, 1.0f) << "the view starts below the bar";
    EXPECT_NEAR(v.min().x, 0, 1.0f);
    EXPECT_NEAR(v.max().x, float(GetParam().x), 1.0f);
    EXPECT_LE(p.min().x, v.min().x + 0.5f);
    EXPECT_GE(p.max().x, v.max().x - 0.5f);
    EXPECT_LE(p.min().y, v.min().y + 0.5f);
    EXPECT_GE(p.max().y, v.max().y - 0.5f);
    EXPECT_FLOAT_EQ(bar->GetComponent<engine::Image>()->color.a, 1.0f);
    // The top bar's own parts stay apart on every shape.
    EXPECT_FALSE(Overlap(Bounds(*Find("title")), Bounds(*Find("gems"))));
    // The level won and the one it opened, with the marker on its way there.
    for (int n = 1; n <= 2; ++n)
        EXPECT_TRUE(v.Contains(Bounds(*Child(&Node(n)->gameObject(), "number")).center())) << n;
    StepSeconds(1);
    EXPECT_TRUE(v.Contains(Bounds(*map->playerMarker).max())) << "the marker at level 2, whole";
}

INSTANTIATE_TEST_SUITE_P(Windows, MapShapes, ::testing::Values(WindowShape{1280, 720}, WindowShape{960, 720},
                                                                 WindowShape{1280, 576}),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

// --- the player marker ------------------------------------------------------------------------

// The marker stands beside its node, level with its number and nearer to it than to any other
// node, clear of every number on the map.
void ExpectMarkerOn(const LevelMap& map, int level) {
    EXPECT_EQ(map.markerLevel(), level);
    ASSERT_NE(map.playerMarker, nullptr);
    const engine::UiRect marker = Bounds(*map.playerMarker);
    MapLevel* node = map.FindLevel(level);
    ASSERT_NE(node, nullptr);
    const engine::UiRect face = Bounds(node->gameObject());
    EXPECT_GE(marker.center().y, face.min().y) << "level with the node";
    EXPECT_LE(marker.center().y, face.max().y) << "level with the node";
    const float near = glm::length(marker.center() - face.center());
    EXPECT_LT(near, face.width * 1.2f) << "just beside the node";
    for (MapLevel* other : map.levels()) {
        SCOPED_TRACE("level " + std::to_string(other->Number));
        EXPECT_FALSE(Overlap(marker, Bounds(other->levelNumber->gameObject()))) << "covers the number";
        if (other != node) EXPECT_GT(glm::length(marker.center() - Bounds(other->gameObject()).center()), near);
    }
}

// The road of a lost level: level 1 won, level 2 tapped, played and given up.
class MapGiveUp : public MapLooks {};

TEST_F(MapGiveUp, TheMapComesBackAsItWasWithTheMarkerOnTheLevelPlayed) {
    auto* page = Get<engine::RectTransform>("Page1");
    ASSERT_NE(page, nullptr);
    const glm::vec2 before = page->anchoredPosition;
    ASSERT_TRUE(Tap("Level2"));
    ASSERT_TRUE(RunUntil([this] { return Find("LevelInfoDialog") != nullptr; }, 3));
    StepSeconds(0.5f);
    ASSERT_TRUE(Tap("Play"));  // the card's
    ASSERT_TRUE(RunUntil([this] { return Find("LevelInfoDialog") == nullptr; }, 1));
    StepSeconds(0.3f);
    ASSERT_TRUE(Tap("Play"));  // the bow patterns'
    ASSERT_TRUE(RunUntilLog("Level start 2", 10));
    ASSERT_NE(LevelManager::_instance, nullptr);
    LevelManager::_instance->Limit = 1;  // the clock runs out
    ASSERT_TRUE(RunUntil([this] { return FindObjectOfType<GameOver>() != nullptr; }, 3));
    StepSeconds(2);
    ASSERT_TRUE(Tap("GiveUp"));
    ASSERT_TRUE(RunUntil(
        [] { return engine::SceneManager::GetActiveScene().name == "Map" && LevelMap::_instance; }, 3));
    Step(3);
    map = LevelMap::_instance;

    page = Get<engine::RectTransform>("Page1");
    ASSERT_NE(page, nullptr);
    const glm::vec2 after = page->anchoredPosition;
    EXPECT_NEAR(after.x, before.x, 0.5f) << "not slid sideways";
    const engine::UiRect v = Bounds(*Find("Viewport")), p = Bounds(*Find("Page1"));
    EXPECT_LE(p.min().x, v.min().x + 0.5f) << "no strip on the left";
    EXPECT_GE(p.max().x, v.max().x - 0.5f) << "no strip on the right";
    ExpectMarkerOn(*map, 2);
    EXPECT_EQ(OpenDialogs(), std::vector<std::string>{});

    // Opened again from the home screen on the same store, the map scrolls to the same place.
    ASSERT_TRUE(LoadScene("Map"));
    Step(3);
    page = Get<engine::RectTransform>("Page1");
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(page->anchoredPosition.x, after.x, 0.5f);
    EXPECT_NEAR(page->anchoredPosition.y, after.y, 0.5f);
    ExpectMarkerOn(*LevelMap::_instance, 2);
}


// --- the back key -----------------------------------------------------------------------------

struct BackCase {
    const char* name;
    std::function<void(DialogLoader&, MapManager&)> open;
    const char* closes;                  // what the key closes
    bool animated;                       // with the closing animation, then gone after 0.3 s
    std::vector<std::string> openAfter;  // the map dialogs open once it is done
    bool stillFromInfo = false;          // the pattern dialog stays, and still returns to the card
};

std::ostream& operator<<(std::ostream& os, const BackCase& c) { return os << c.name; }

GameObject* Confirmation() {
    GameObject* pattern = GameObject::Find("BowPatternDialog");
    engine::Transform* t = pattern ? pattern->transform().Find("conformation") : nullptr;
    return t ? &t->gameObject() : nullptr;
}

const BackCase kBackCases[] = {
    {"LevelInfoDialog", [](DialogLoader& d, MapManager&) { d.Dialod_LevelInfo(); }, "LevelInfoDialog", true, {}},
    {"ShopFromPattern",
     [](DialogLoader& d, MapManager& m) {
         m.isShopFromPattern = true;
         d.Dialod_Shop();
     },
     "ShopDialog", true, {"BowPatternDialog"}},
    {"ShopAlone", [](DialogLoader& d, MapManager&) { d.Dialod_Shop(); }, "ShopDialog", true, {}},
    // The unlock confirmation is only hidden; the pattern dialog around it stays.
    {"PatternConfirmation",
     [](DialogLoader& d, MapManager& m) {
         m.isPatternFromInfo = true;
         d.Dialod_BowPattern();
         Confirmation()->SetActive(true);
     },
     "conformation", true, {"BowPatternDialog"}, true},
    {"PatternFromInfo",
     [](DialogLoader& d, MapManager& m) {
         m.isPatternFromInfo = true;
         d.Dialod_BowPattern();
     },
     "BowPatternDialog", true, {"LevelInfoDialog"}},
    {"PatternAlone", [](DialogLoader& d, MapManager&) { d.Dialod_BowPattern(); }, "BowPatternDialog", true, {}},
    {"GemShortageFromPattern",
     [](DialogLoader& d, MapManager& m) {
         m.isShopFromPattern = true;
         d.Dialog_GemNotEnugh();
     },
     "GemNotEnughDialog", true, {"BowPatternDialog"}},
    {"Network", [](DialogLoader& d, MapManager&) { d.Dialod_networkNotReachable(); }, "network", false, {}},
    {"Setting", [](DialogLoader& d, MapManager&) { d.Dialod_Setting(); }, "Setting", false, {}},
};

class MapBackKey : public MapScene, public ::testing::WithParamInterface<BackCase> {};

TEST_P(MapBackKey, ClosesTheTopmostDialog) {
    const BackCase& c = GetParam();
    c.open(*dialogs, *manager);
    StepSeconds(0.5f);  // fully open
    ASSERT_NE(Find(c.closes), nullptr);
    GameObject* panel = Find(c.closes)->transform().GetChild(0) ? &Find(c.closes)->transform().GetChild(0)->gameObject()
                                                                : nullptr;
    ASSERT_NE(panel, nullptr);

    Back();
    for (const std::string& name : c.openAfter) EXPECT_NE(Find(name), nullptr) << name << " opens at once";
    if (c.animated) {
        Step(6);
        ASSERT_NE(Find(c.closes), nullptr) << "still closing";
        EXPECT_LT(panel->transform().localScale().x, 1.0f) << "the panel shrinks";
        StepSeconds(0.35f);
    }
    EXPECT_EQ(Find(c.closes), nullptr);
    EXPECT_EQ(OpenDialogs(), c.openAfter);
    EXPECT_FALSE(manager->isShopFromPattern);
    EXPECT_EQ(manager->isPatternFromInfo, c.stillFromInfo);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Map");
    EXPECT_EQ(MapManager::_instance, manager) << "the map was not reloaded";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MapBackKey, ::testing::ValuesIn(kBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapScene, BackTwiceClosesTheConfirmationThenThePatternDialogAndReopensTheCard) {
    manager->isPatternFromInfo = true;
    dialogs->Dialod_BowPattern();
    StepSeconds(0.5f);
    Confirmation()->SetActive(true);
    Back();
    StepSeconds(0.4f);
    ASSERT_NE(Find("BowPatternDialog"), nullptr);
    EXPECT_FALSE(Confirmation()->activeSelf());
    EXPECT_EQ(Find("LevelInfoDialog"), nullptr);
    Back();
    EXPECT_NE(Find("LevelInfoDialog"), nullptr);
    StepSeconds(0.4f);
    EXPECT_EQ(OpenDialogs(), std::vector<std::string>{"LevelInfoDialog"});
}

TEST_F(MapScene, BackWithNoDialogLeavesForHome) {
    Back();
    Step(2);
    // The home screen, or the scene this build falls back to while it has none.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, DialogLoader::PlayableScene("Home"));
    EXPECT_NE(MapManager::_instance, manager) << "the map was left";
    if (!DialogLoader::SceneInBuild("Home")) {
        EXPECT_TRUE(HasLog("Scene \"Home\" is not in this build"));
    }
}


// --- bow patterns -----------------------------------------------------------------------------

// The template's prices of patterns 2 to 5.
const char* const kPrice[] = {"", "", "40", "80", "150", "250"};

// A player who has started the game before (the first-launch values are in place) with gems.
Store Returning(int gems) {
    Store s{{PrefKeys::ApplicationsLaunched, 1}, {PrefKeys::gems, gems}};
    for (int n = 1; n <= 5; ++n) {
        s[PrefKeys::pattern(n)] = n == 1;
        s[PrefKeys::selectedpattern(n)] = n == 1;
    }
    return s;
}

class BowPatterns : public MapScene {
protected:
    Store Saved() const override { return Returning(Gems()); }
    virtual int Gems() const { return 100; }

    void SetUp() override {
        MapScene::SetUp();
        if (HasFatalFailure()) return;
        OpenPatterns();
    }
    void OpenPatterns() {
        dialogs->Dialod_BowPattern();
        StepSeconds(0.5f);  // the opening scale has finished: every button is full size
        pattern = Find("BowPatternDialog");
        ASSERT_NE(pattern, nullptr);
    }
    GameObject* Panel(int n) const { return Find("pattern" + std::to_string(n)); }
    std::string Caption(int n) const { return Label(Child(Panel(n), "play/txtLabel"))->text; }
    float Alpha(int n) const { return Child(Panel(n), "play")->GetComponent<engine::Image>()->color.a; }
    bool Locked(int n) const { return Shown(Child(Panel(n), "lock")); }
    bool TapPattern(int n) { return TapObject(Child(Panel(n), "play")); }
    // The keys a purchase or a selection may touch.
    static Store PatternKeys() {
        Store s{{PrefKeys::gems, PlayerPrefs::GetInt(PrefKeys::gems)}};
        for (int n = 1; n <= 5; ++n) {
            s[PrefKeys::pattern(n)] = PlayerPrefs::GetInt(PrefKeys::pattern(n));
            s[PrefKeys::selectedpattern(n)] = PlayerPrefs::GetInt(PrefKeys::selectedpattern(n));
        }
        return s;
    }

    GameObject* pattern = nullptr;
};

class FreshBowPatterns : public BowPatterns {
protected:
    Store Saved() const override { return {}; }
};

TEST_F(FreshBowPatterns, ShowPatternOneSelectedAndTheOthersLockedWithPrices) {
    EXPECT_EQ(Caption(1), "Selected");
    EXPECT_FLOAT_EQ(Alpha(1), 1.0f);
    EXPECT_FALSE(Locked(1));
    for (int n = 2; n <= 5; ++n) {
        SCOPED_TRACE("pattern " + std::to_string(n));
        EXPECT_EQ(Caption(n), kPrice[n]);
        EXPECT_FLOAT_EQ(Alpha(n), 0.33f);
        EXPECT_TRUE(Locked(n));
    }
}

TEST_F(BowPatterns, BuyingAPatternPaysItsPriceAndSelectsIt) {
    ASSERT_TRUE(TapPattern(2));
    GameObject* confirm = Confirmation();
    ASSERT_TRUE(Shown(confirm)) << "100 gems buy a pattern of 40 after a question";
    EXPECT_EQ(Label(Find("conformationtxt"))->text, "It require 40 coins.\nare you want to unlock bow ?");
    StepSeconds(0.4f);
    ASSERT_TRUE(Tap("unLockBow"));

    EXPECT_FALSE(Shown(confirm));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 60);
    EXPECT_EQ(GemController::Gems, 60);
    EXPECT_EQ(Label(Find("GemCounter"))->text, "60");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::pattern(2)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::selectedpattern(2)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::selectedpattern(1)), 0);
    EXPECT_EQ(Caption(2), "Selected");
    EXPECT_FLOAT_EQ(Alpha(2), 1.0f);
    EXPECT_FALSE(Locked(2));
    EXPECT_EQ(Caption(1), "Select");
    EXPECT_FLOAT_EQ(Alpha(1), 0.33f);
    EXPECT_FALSE(Locked(1));
    for (int n = 3; n <= 5; ++n) EXPECT_TRUE(Locked(n)) << n;

    // Owned patterns are then chosen freely, and exactly one stays selected.
    ASSERT_TRUE(TapPattern(1));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::selectedpattern(1)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::selectedpattern(2)), 0);
    EXPECT_EQ(Caption(1), "Selected");
    EXPECT_EQ(Caption(2), "Select");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 60) << "choosing an owned pattern costs nothing";
}

TEST_F(BowPatterns, NoHidesTheQuestionAndChangesNothing) {
    const Store before = PatternKeys();
    ASSERT_TRUE(TapPattern(3));
    ASSERT_TRUE(Shown(Confirmation()));
    StepSeconds(0.4f);
    ASSERT_TRUE(Tap("No"));
    EXPECT_FALSE(Shown(Confirmation())) << "hidden at once, without a tween";
    EXPECT_EQ(PatternKeys(), before);
    EXPECT_TRUE(Locked(3));
    EXPECT_NE(Find("BowPatternDialog"), nullptr);
}

// A store that selects pattern 2 without owning it: the dialog selects pattern 1 when it opens, and
// pattern 2 shows its price and is bought for it.
class UnownedSelection : public BowPatterns, public ::testing::WithParamInterface<bool> {
protected:
    Store Saved() const override {
        Store s = Returning(Gems());
        s[PrefKeys::selectedpattern(1)] = GetParam();
        s[PrefKeys::selectedpattern(2)] = 1;
        return s;
    }
};

TEST_P(UnownedSelection, GivesWayToPatternOneAndIsBoughtAtItsPrice) {
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::selectedpattern(n)), n == 1) << n;
    EXPECT_EQ(Caption(1), "Selected");
    EXPECT_EQ(Caption(2), kPrice[2]);
    EXPECT_TRUE(Locked(2));
    ASSERT_TRUE(TapPattern(2));
    ASSERT_TRUE(Shown(Confirmation()));
    EXPECT_EQ(Label(Find("conformationtxt"))->text, "It require 40 coins.\nare you want to unlock bow ?");
    StepSeconds(0.4f);
    ASSERT_TRUE(Tap("unLockBow"));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 60);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::pattern(2)), 1);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::selectedpattern(n)), n == 2) << n;
}

INSTANTIATE_TEST_SUITE_P(Stores, UnownedSelection, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "BesidePatternOne" : "Alone"); });

// The price is the pattern's, whatever its label reads.
TEST_F(BowPatterns, ThePriceIsThePatternsNotTheLabels) {
    Label(Child(Panel(3), "play/txtLabel"))->text = "5";
    ASSERT_TRUE(TapPattern(3));
    ASSERT_TRUE(Shown(Confirmation()));
    EXPECT_EQ(Label(Find("conformationtxt"))->text, "It require 80 coins.\nare you want to unlock bow ?");
    StepSeconds(0.4f);
    ASSERT_TRUE(Tap("unLockBow"));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 20);
}

// Pattern 2 costs 40: the balance decides between the question and the gem shortage.
struct PriceCase {
    const char* name;
    int gems;
    bool offered;
};

std::ostream& operator<<(std::ostream& os, const PriceCase& c) { return os << c.name; }

class BowPatternPrice : public BowPatterns, public ::testing::WithParamInterface<PriceCase> {
protected:
    int Gems() const override { return GetParam().gems; }
};

TEST_P(BowPatternPrice, TheBalanceAgainstThePrice) {
    const PriceCase& c = GetParam();
    const Store before = PatternKeys();
    ASSERT_TRUE(TapPattern(2));
    EXPECT_EQ(Shown(Confirmation()), c.offered);
    EXPECT_EQ(Find("GemNotEnughDialog") != nullptr, !c.offered);
    EXPECT_EQ(manager->isShopFromPattern, !c.offered);
    StepSeconds(0.4f);
    EXPECT_EQ(Find("BowPatternDialog") != nullptr, c.offered) << "a shortage closes the pattern dialog";
    EXPECT_EQ(PatternKeys(), before) << "nothing is bought before the yes";
}

INSTANTIATE_TEST_SUITE_P(Gems, BowPatternPrice,
                         ::testing::Values(PriceCase{"ExactlyThePrice", 40, true},
                                           PriceCase{"OneGemShort", 39, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BowPatterns, ShortageNoReopensThePatternDialog) {
    PlayerPrefs::SetInt(PrefKeys::gems, 10);
    ASSERT_TRUE(TapPattern(5));
    StepSeconds(0.5f);
    ASSERT_EQ(OpenDialogs(), std::vector<std::string>{"GemNotEnughDialog"});
    ASSERT_TRUE(Tap("No"));
    EXPECT_NE(Find("BowPatternDialog"), nullptr);
    EXPECT_FALSE(manager->isShopFromPattern);
    StepSeconds(0.4f);
    EXPECT_EQ(OpenDialogs(), std::vector<std::string>{"BowPatternDialog"});
}

// Close goes back to the level card only when the card opened the dialog.
class BowPatternClose : public MapScene, public ::testing::WithParamInterface<bool> {};

TEST_P(BowPatternClose, ReopensTheCardOnlyWhenOpenedFromIt) {
    const bool fromCard = GetParam();
    if (fromCard) {
        dialogs->Dialod_LevelInfo();
        StepSeconds(0.5f);
        ASSERT_TRUE(Tap("Play"));  // the card's play button opens the patterns
        EXPECT_TRUE(manager->isPatternFromInfo);
    } else {
        dialogs->Dialod_BowPattern();
    }
    StepSeconds(0.5f);
    ASSERT_EQ(OpenDialogs(), std::vector<std::string>{"BowPatternDialog"});
    ASSERT_TRUE(Tap("Close"));
    EXPECT_FALSE(manager->isPatternFromInfo);
    StepSeconds(0.4f);
    EXPECT_EQ(OpenDialogs(), fromCard ? std::vector<std::string>{"LevelInfoDialog"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Opened, BowPatternClose, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "FromTheCard" : "Directly"); });

// --- gems and the loading bar -----------------------------------------------------------------

class MapInDebt : public MapScene {
protected:
    Store Saved() const override { return Returning(-25); }
};

TEST_F(MapInDebt, ANegativeBalanceShowsZeroAndStaysStored) {
    EXPECT_EQ(Label(Find("GemCounter"))->text, "0");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), -25);
    EXPECT_EQ(GemController::Gems, -25);
    GemController::AddGemValue(30);
    EXPECT_EQ(Label(Find("GemCounter"))->text, "5");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 5);
}

TEST_F(MapInDebt, AGainPastTheTopOfTheIntRangeStopsThere) {
    PlayerPrefs::SetInt(PrefKeys::gems, 16);
    GemController::AddGemValue(std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), std::numeric_limits<int>::max());
    EXPECT_EQ(Label(Find("GemCounter"))->text, "2147483647");
}

class LoadingBar : public qf::SceneFixture {};

TEST_F(LoadingBar, ThePercentageIsTheWholeNumberPartOfTheProgress) {
    GameObject* root = GameObject::Create("bar");
    auto* fill = root->AddComponent<engine::Image>();
    GameObject* text = GameObject::Create("value");
    auto* value = text->AddComponent<engine::Text>();
    // No frame runs: the loader's own start (which would load a scene) never comes.
    auto* bar = root->AddComponent<Loadingbar>();
    bar->fullProgressBar = fill;
    bar->value = value;
    bar->async = std::make_shared<engine::AsyncOperation>();
    const std::pair<float, const char*> cases[] = {{0.0f, "0"}, {0.457f, "45"}, {0.5f, "50"},
                                                    {0.999f, "99"}, {1.0f, "100"}};
    for (auto [progress, shown] : cases) {
        SCOPED_TRACE(progress);
        bar->async->progress = progress;
        bar->Update();
        EXPECT_EQ(value->text, shown);
        EXPECT_FLOAT_EQ(fill->fillAmount, progress);
    }
}


// --- the whole road ---------------------------------------------------------------------------

class MapToLevelAndBack : public MapScene {
protected:
    void Configure(app::Options& options) override {
        MapScene::Configure(options);
        options.mode = "arcade";
    }
    // Turns the level's camera so that the reticle shows the point.
    static void AimAt(Bow& bow, glm::vec3 point) {
        qf::AimReticleAt(bow, point);
    }
};

TEST_F(MapToLevelAndBack, WinningLevelOneOpensLevelTwoOnTheMap) {
    ASSERT_TRUE(Tap("Level1"));
    ASSERT_TRUE(RunUntil([this] { return Find("LevelInfoDialog") != nullptr; }, 3));
    StepSeconds(0.5f);
    ASSERT_TRUE(Tap("Play"));  // the card's
    ASSERT_TRUE(RunUntil([this] { return Find("LevelInfoDialog") == nullptr; }, 1));
    StepSeconds(0.3f);
    ASSERT_TRUE(Tap("Play"));  // the bow patterns'
    EXPECT_TRUE(HasLog("BOW Pattern Pay button : 1"));
    EXPECT_EQ(dialogs->SceneName, "1");
    EXPECT_EQ(OpenDialogs(), std::vector<std::string>{"loading"}) << "the pattern dialog goes at once";

    // The level scene arrives through the loading dialog; no wind, so the aim is exact.
    ASSERT_TRUE(RunUntil([] { return LevelManager::_instance != nullptr; }, 10));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "1");
    LevelManager* lm = LevelManager::_instance;
    lm->speedVal_Min = lm->speedVal_Max = 40;
    ASSERT_TRUE(RunUntilLog("Level start 1", 8));
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                     Bow::_instance->currentArrow; }, 2));
    lm->targetArrow = 1;
    Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    AimAt(*Bow::_instance, Find("yello")->transform().position());
    Release();
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::gameWin; }, 3));
    ASSERT_TRUE(RunUntil([this] { return FindObjectOfType<GameWin>() != nullptr; }, 1));
    // One hit of the three the file asks for, with the first of 9 arrows: 2 stars.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::currentlevel), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::levelStar(1)), 2);
    StepSeconds(2.0f);  // the stars have come in

    ASSERT_TRUE(Tap("Back"));
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name == "Map" && MapManager::_instance &&
                                     LevelMap::_instance; }, 3));
    Step(3);
    map = LevelMap::_instance;
    EXPECT_EQ(MapManager::currentlevel, 1);
    EXPECT_EQ(Node(1)->StarsCount, 2);
    EXPECT_EQ(StarsShown(*Node(1)), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::mapStars(1)), 2);
    EXPECT_FALSE(Node(2)->IsLocked);
    EXPECT_FALSE(Shown(Node(2)->Lock));
    EXPECT_TRUE(Node(3)->IsLocked);
    // The marker walks on from the won level to the one it opened, and opens nothing there.
    StepSeconds(1);
    ExpectMarkerOn(*map, 2);
    EXPECT_EQ(OpenDialogs(), std::vector<std::string>{});
    EXPECT_TRUE(Bounds(*Find("Viewport")).Contains(Bounds(*map->playerMarker).center())) << "the scroll shows it";
}

}  // namespace
