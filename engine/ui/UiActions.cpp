/*
 * Keeps a process-wide table from "Type.method" names to two type-erased functions, one that finds
 * the component on an object and one that calls the method on it. Registration fills the table;
 * Run looks the name up, searches for a target and calls it.
 */
#include "engine/ui/UiActions.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct Entry {
    UiActions::Pick pick;
    UiActions::Call call;
};
// Built on first use, so it exists however early a registration runs.
std::unordered_map<std::string, Entry>& Table() {
    static std::unordered_map<std::string, Entry> t;
    return t;
}
}  // namespace

void UiActions::RegisterCall(const std::string& type, const std::string& method, Pick pick, Call call) {
    // Registering the same name again replaces the earlier entry.
    Table()[type + "." + method] = {std::move(pick), std::move(call)};
}

bool UiActions::IsRegistered(const std::string& call) { return Table().count(call) > 0; }

void UiActions::Clear() { Table().clear(); }

bool UiActions::Run(const std::string& call, GameObject& from) {
    auto it = Table().find(call);
    if (it == Table().end()) {
        Log::Warning("UI action '" + call + "' is not registered (on " + from.name + ")");
        return false;
    }
    Entry e = it->second;  // the call may register more actions
    Component* target = nullptr;
    // Starts at the widget's own object. A disabled component is accepted here, unlike in the
    // world search below.
    for (Transform* t = &from.transform(); t && !target; t = t->parent()) {
        Component* c = e.pick(t->gameObject());
        if (c && !c->IsMarkedForDestroy()) target = c;
    }
    if (!target) {
        for (GameObject* g : World::Current().Objects()) {
            if (!g || g->IsMarkedForDestroy() || !g->activeInHierarchy()) continue;
            Component* c = e.pick(*g);
            if (c && c->enabled() && !c->IsMarkedForDestroy()) {
                target = c;
                break;
            }
        }
    }
    if (!target) {
        Log::Warning("UI action '" + call + "': no such component for " + from.name);
        return false;
    }
    Ref<Component> guard(target);
    e.call(*target);
    return true;
}

}  // namespace engine
