/*
 * Finds files under one root folder, keeps checked templates in a cache, and creates objects from
 * a template or from an existing object. Load runs a complete trial plan before it caches a
 * template, so broken content is reported at load time and never shared. Each creating call that
 * gets as far as planning builds a fresh ObjectPlan and realizes it only when planning succeeded,
 * so a planning error adds nothing to the scene. The root, the cache and the set of loads in
 * progress are shared by the whole process and have no lock, so calls from different threads must
 * not overlap.
 */
#include "engine/resources/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/JsonText.h"
#include "engine/resources/ObjectPlanner.h"
#include "engine/resources/Template.h"

namespace engine {

namespace {
struct ResourceState {
    std::string root = QF_RESOURCE_DIR;
    // Keyed by the path exactly as the caller wrote it, so two spellings of one file give two
    // entries.
    std::unordered_map<std::string, std::shared_ptr<Template>> cache;
    std::set<std::string> loading;  // templates being checked, to catch one placing itself
};
// Built on first use, so it also works when called while other static objects are being
// initialized.
ResourceState& State() {
    static ResourceState s;
    return s;
}

// The empty name counts as not numeric. "7" and "07" pass, "-7" and "7a" don't.
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

// An empty dir goes back to the built-in folder. The cache must go too: its keys don't include the
// root, so old entries would answer for files of the new folder.
void Resources::SetRoot(const std::string& dir) {
    State().root = dir.empty() ? std::string(QF_RESOURCE_DIR) : dir;
    ClearCache();
}

const std::string& Resources::Root() { return State().root; }

// Templates still held by a caller stay alive through their shared_ptr. The next Load of a path
// reads its file again.
void Resources::ClearCache() { State().cache.clear(); }

// An empty file gives an empty string, which differs from nothing. Pass a relative path only:
// joining an absolute one would replace the root.
std::optional<std::string> Resources::ReadFile(const std::string& relativePath) {
    std::filesystem::path p = std::filesystem::path(Root()) / relativePath;
    std::error_code ec;
    // The error_code overload makes a failed lookup count as "not a file" instead of throwing.
    if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that breaks off midway gives nothing rather than the part read so far.
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    std::optional<std::string> text = ReadFile(path + ".txt");
    if (!text) Log::Warning("Text resource '" + path + "' not found (" + path + ".txt in " + Root() + ")");
    return text;
}

// Only all-digit names are checked on disk. Any other name is returned as it is, so a missing
// scene shows up when the caller reads the file.
std::string Resources::SceneFile(const std::string& sceneName) {
    std::string own = "Scenes/" + sceneName + ".json";
    std::error_code ec;
    if (AllDigits(sceneName) && !std::filesystem::is_regular_file(std::filesystem::path(Root()) / own, ec))
        return "Scenes/Level.json";  // the level scenes share one file
    return own;
}

// Failures aren't cached: another call for a broken path reads the file and logs the error again.
std::shared_ptr<Template> Resources::Load(const std::string& path) {
    ResourceState& s = State();
    auto hit = s.cache.find(path);
    if (hit != s.cache.end()) return hit->second;
    const std::string prefix = "Template '" + path + "' couldn't be loaded: ";
    // A path enters the cache only after its check, so a load that leads back to itself misses the
    // cache and ends here. If checking A loads B and checking B loads A, the second request for A
    // finds it in the set and the recursion stops.
    if (s.loading.count(path)) {
        Log::Error(prefix + "it places itself");
        return nullptr;
    }
    std::string file = path + ".json";
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        Log::Error(prefix + file + " not found in " + Root());
        return nullptr;
    }
    nlohmann::json doc;
    std::string err;
    if (!JsonText::Parse(*text, file, doc, err)) {
        Log::Error(prefix + err);
        return nullptr;
    }
    if (!doc.is_object()) {
        Log::Error(prefix + file + ": a template file holds one object");
        return nullptr;
    }
    auto t = std::make_shared<Template>(path, file, std::move(doc));
    // Checked once here: component types known, every value of the right type.
    bool ok = false;
    std::string planError;
    {
        s.loading.insert(path);
        // A trial only: this plan is never realized and is discarded with its root at the end of
        // the block.
        ObjectPlan plan;
        PlannedObject root;
        try {
            ok = ObjectPlanner(plan).PlanTemplate(*t, root, /*warn=*/true);
        } catch (const std::exception& e) {
            // The exception came before ok was assigned, so it is still false and this message
            // gets logged below.
            plan.error = file + ": " + e.what();
        }
        planError = plan.error;
        // Runs after success, failure and exception alike. A path left in the set would make later
        // loads report that it places itself.
        State().loading.erase(path);
    }
    if (!ok) {
        Log::Error(prefix + planError);
        return nullptr;
    }
    // Looks the path up afresh, because nested loads may have added entries and invalidated the
    // iterator from the first lookup.
    s.cache[path] = t;
    return t;
}

GameObject* Instantiate(const std::shared_ptr<Template>& tmpl, Transform* parent) {
    if (!tmpl) {
        Log::Error("Instantiate: no template to create");
        return nullptr;
    }
    if (!Engine::Current()) {
        Log::Error("Instantiate '" + tmpl->path() + "': no engine is running");
        return nullptr;
    }
    ObjectPlan plan;
    // The planned root must sit in plan.roots, as Realize is given nothing but the scene handle
    // and the parent.
    plan.roots.push_back(std::make_unique<PlannedObject>());
    bool ok = false;
    try {
        ok = ObjectPlanner(plan).PlanTemplate(*tmpl, *plan.roots.back(), /*warn=*/false);
    } catch (const std::exception& e) {
        plan.error = tmpl->file() + ": " + e.what();
    }
    if (!ok) {
        Log::Error("Template '" + tmpl->path() + "' couldn't be created: " + plan.error);
        return nullptr;
    }
    // A parent decides the scene, so a child never lands in a different scene from its parent.
    int handle = parent ? parent->gameObject().sceneHandle() : Engine::Get().scenes().activeHandle();
    std::vector<GameObject*> made = plan.Realize(handle, parent);
    return made.empty() ? nullptr : made.front();
}

GameObject* Instantiate(const std::string& templatePath, Transform* parent) {
    std::shared_ptr<Template> t = Resources::Load(templatePath);
    if (!t) return nullptr;  // Load said why
    return Instantiate(t, parent);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: no object to copy");
        return nullptr;
    }
    if (!Engine::Current()) {
        Log::Error("Instantiate '" + original->name + "': no engine is running");
        return nullptr;
    }
    ObjectPlan plan;
    bool ok = false;
    try {
        // Without a parent the copy stands where the original stands in the world.
        ok = ObjectPlanner(plan).PlanCopy(*original, /*worldPose=*/parent == nullptr);
    } catch (const std::exception& e) {
        plan.error = "copy of '" + original->name + "': " + e.what();
    }
    if (!ok) {
        Log::Error("Object '" + original->name + "' couldn't be copied: " + plan.error);
        return nullptr;
    }
    // The original's own scene plays no part: without a parent, the copy goes to the active scene
    // even if the original is in another one.
    int handle = parent ? parent->gameObject().sceneHandle() : Engine::Get().scenes().activeHandle();
    std::vector<GameObject*> made = plan.Realize(handle, parent);
    return made.empty() ? nullptr : made.front();
}

}  // namespace engine
