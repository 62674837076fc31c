/*
 * Decides which scoring objects can be seen: a scoring name or tag first, then a live trigger,
 * then a search for something drawn in the target around it.
 */
#include "tools/Sight.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace tools {
namespace {

template <class R>
bool AnyDrawn(GameObject& g) {
    // Returning here prunes the whole branch, so nothing below a "tmp" holder or an inactive
    // object is searched.
    if (g.name == "tmp" || !g.activeInHierarchy()) return false;
    if (R* r = g.GetComponent<R>(); r && r->enabled()) return true;
    for (size_t i = 0; i < g.transform().childCount(); ++i)
        if (AnyDrawn<R>(g.transform().GetChild(i)->gameObject())) return true;
    return false;
}

bool LiveTrigger(GameObject& g) {
    if (!g.activeInHierarchy() || g.IsMarkedForDestroy()) return false;
    for (Collider* c : g.GetComponents<Collider>())
        if (c->isTrigger && c->enabled()) return true;
    return false;
}

}  // namespace

bool IsScoring(const GameObject& g) {
    for (const char* n : {"yello", "red", "blue", "black", "white"})
        if (g.name == n) return true;
    return g.CompareTag("target");
}

bool InSight(GameObject& g) {
    if (!IsScoring(g) || !LiveTrigger(g)) return false;
    Transform* p = g.transform().parent();
    // Starting at the parent means siblings count: a ring with no mesh of its own is in sight
    // while another part of its target is drawn.
    GameObject& target = p ? p->gameObject() : g;
    return AnyDrawn<MeshRenderer>(target) || AnyDrawn<SpriteRenderer>(target);
}

std::vector<GameObject*> ScoringInSight() {
    std::vector<GameObject*> out;
    for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
        GameObject& g = c->gameObject();
        bool known = false;
        // An object with two colliders turns up twice in the search but is listed once.
        for (GameObject* o : out) known = known || o == &g;
        if (!known && InSight(g)) out.push_back(&g);
    }
    return out;
}

}  // namespace tools
