// No two levels are laid out alike. A level's layout, as the archer sees it from the bow: how far
// the target stands off the path's axis, how high its centre is, and what stands near the line of
// fire between the bow and the target (each thing by its kind, its side of the line and how far
// along it is). Every level's layout differs from every other's.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "progression/MapManager.h"
#include "progression/SceneList.h"
#include "support/SceneFixture.h"

namespace {
using engine::Collider;
using engine::GameObject;
using engine::Transform;

const glm::vec3 kEye{0.0f, 1.6f, 0.0f};

bool IsRing(const GameObject& g) { return g.name == "yello"; }

// The scoring object the archer looks at first: the centre ring (else a "target" trigger) nearest
// to straight ahead.
GameObject* MainTarget(GameObject& scenery) {
    std::vector<Collider*> all;
    scenery.GetComponentsInChildren<Collider>(all);
    GameObject* best = nullptr;
    float bestYaw = 1e9f;
    for (int pass = 0; pass < 2 && !best; ++pass)
        for (Collider* c : all) {
            GameObject& g = c->gameObject();
            if (!c->isTrigger || !(pass == 0 ? IsRing(g) : g.CompareTag("target"))) continue;
            glm::vec3 to = g.transform().position() - kEye;
            float yaw = std::abs(std::atan2(to.x, to.z));
            if (to.z > 1 && yaw < bestYaw) bestYaw = yaw, best = &g;
        }
    return best;
}

// A top-level thing of the scenery that holds a scoring trigger is (part of) a target.
bool HoldsScoring(GameObject& g) {
    std::vector<Collider*> all;
    g.GetComponentsInChildren<Collider>(all);
    for (Collider* c : all)
        if (c->isTrigger && (IsRing(c->gameObject()) || c->gameObject().CompareTag("target"))) return true;
    return false;
}

bool Drawn(GameObject& g) {
    std::vector<engine::MeshRenderer*> all;
    g.GetComponentsInChildren<engine::MeshRenderer>(all);
    return !all.empty();
}

std::string Kind(const std::string& name) {
    std::string k = name;
    while (!k.empty() && (std::isdigit(static_cast<unsigned char>(k.back())) || k.back() == 'L' || k.back() == 'R')) k.pop_back();
    return k.empty() ? name : k;
}

struct Layout {
    int offset = 0;       // metres (rounded) of the target off the path's axis, + to the right
    float height = 0;     // of the target's centre, to half a metre
    std::set<std::string> near;  // kind@side/third of what stands by the line of fire
    std::string Text() const {
        std::ostringstream s;
        s << "offset " << offset << " m, height " << height << " m, near the line:";
        if (near.empty()) s << " nothing";
        for (const std::string& n : near) s << " " << n;
        return s.str();
    }
    bool operator<(const Layout& o) const {
        return std::tie(offset, height, near) < std::tie(o.offset, o.height, o.near);
    }
};

class LevelLayouts : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override { options.mode = "arcade"; }

    Layout Of(int level) {
        Layout out;
        MapManager::currentlevel = level;
        EXPECT_TRUE(LoadScene(std::to_string(level)));
        GameObject* scenery = Find("Level_" + std::to_string(level));
        if (!scenery) {
            ADD_FAILURE() << "level " << level << " has no scenery";
            return out;
        }
        GameObject* target = MainTarget(*scenery);
        const Transform* lane = scenery->transform().Find("Lane");
        if (!target || !lane) {
            ADD_FAILURE() << "level " << level << (target ? " has no path (\"Lane\")" : " has nothing to score on");
            return out;
        }
        const glm::vec3 t = target->transform().position();
        out.height = std::round(t.y * 2) / 2;
        // The path's axis: the lane's length runs along its local Z.
        glm::vec3 along = lane->rotation() * glm::vec3(0, 0, 1);
        along.y = 0;
        along = glm::normalize(along);
        glm::vec3 rel = t - lane->position();
        rel.y = 0;
        out.offset = int(std::lround(along.z * rel.x - along.x * rel.z));

        // What stands by the line of fire: within 2.5 m of it, from 3 m out to 1.5 m short of the
        // target (the target's own stand and what it stands on are its height).
        glm::vec2 to{t.x, t.z};
        const float d = glm::length(to);
        const glm::vec2 dir = to / d;
        for (size_t i = 0; i < scenery->transform().childCount(); ++i) {
            GameObject& g = scenery->transform().GetChild(i)->gameObject();
            if (g.name == "Ground" || g.name == "Lane" || g.name == "Sun" || !Drawn(g) || HoldsScoring(g)) continue;
            glm::vec3 p = g.transform().position();
            glm::vec2 q{p.x, p.z};
            float s = glm::dot(q, dir), side = dir.x * q.y - dir.y * q.x;
            if (s < 3 || s > d - 1.5f || std::abs(side) > 2.5f) continue;
            const char* where = std::abs(side) < 0.75f ? "centre" : side < 0 ? "right" : "left";
            out.near.insert(Kind(g.name) + "@" + where + "/" + std::to_string(int(3 * s / d)));
        }
        return out;
    }
};

TEST_F(LevelLayouts, NoTwoLevelsAreLaidOutAlike) {
    std::map<Layout, int> seen;
    for (int level = 1; level <= SceneList::kLevelCount; ++level) {
        Layout l = Of(level);
        auto [it, fresh] = seen.emplace(l, level);
        if (!fresh) ADD_FAILURE() << "levels " << it->second << " and " << level << " are laid out alike: " << l.Text();
    }
}

}  // namespace
