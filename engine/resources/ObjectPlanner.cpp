/*
 * Builds a tree of PlannedObject entries, with names, poses and filled-in components, from JSON or
 * from a live object. PlanObject drives the JSON route: a placed template is planned into the same
 * entry first, then the object's own keys go over it, and its own components and children are
 * appended. The scope passed along holds the file name for messages and the refs handed to the
 * field readers; a template gets a scope of its own. The copy route writes each live component's
 * fields to JSON and reads them into a new component. The first error stays in the plan, and false
 * travels up through the callers.
 */
#include "engine/resources/ObjectPlanner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/JsonFieldWriter.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

namespace engine {

using nlohmann::json;

namespace {
// Templates placing templates deeper than this are taken for a loop.
constexpr int kMaxTemplateDepth = 24;

// An empty key does not count as ignored, so it can still be reported as unknown.
bool Ignored(const std::string& key) { return !key.empty() && key[0] == '_'; }
}  // namespace

std::string JoinPath(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Keeps the first error and drops later ones. The result is false in either case, so callers can
// return it directly. File "a.json" with path "objects[2].tag" gives "a.json: objects[2].tag:
// ..."; an empty path leaves out the middle part.
bool ObjectPlanner::Fail(const std::string& file, const std::string& path, const std::string& message) {
    if (plan_.error.empty()) plan_.error = file + ": " + (path.empty() ? "" : path + ": ") + message;
    return false;
}

// Works on unchecked input: a value that isn't an object still counts as 1, and "children" that
// isn't an array adds nothing. Templates are not opened, so an object that places a large template
// also counts as 1.
size_t ObjectPlanner::CountObjects(const json& j) {
    size_t n = 1;
    if (j.is_object()) {
        auto it = j.find("children");
        if (it != j.end() && it->is_array())
            for (const json& c : *it) n += CountObjects(c);
    }
    return n;
}

bool ObjectPlanner::PlanTemplate(const Template& t, PlannedObject& out, bool warn, int depth) {
    // The new scope makes messages name the template's file instead of the file that places it.
    // PlanObject goes on using its own scope reference after this call, so NewScope must leave
    // earlier scopes at their addresses.
    PlanScope& scope = plan_.NewScope();
    scope.file = t.file();
    scope.isTemplate = true;
    scope.templateRootName = t.rootName();
    scope.warn = warn;
    scope.roots.push_back(&out);
    // Covers a root without a "name" key; if there is one, ApplyObjectKeys sets the name again.
    out.name = t.rootName();
    return PlanObject(t.root(), "", scope, out, depth);
}

// The depth grows only when a template is entered, not for plain children. It is checked before
// loading, so a template that keeps placing itself is loaded at depths 0 to 23 and refused at 24,
// which ends the recursion with an error instead of a stack overflow.
bool ObjectPlanner::PlanObject(const json& j, const std::string& path, PlanScope& scope, PlannedObject& out,
                               int depth) {
    if (!j.is_object()) return Fail(scope.file, path, "expected an object, got " + JsonFieldReader::Describe(j));
    bool placed = false;
    auto tpl = j.find("template");
    if (tpl != j.end()) {
        if (!tpl->is_string())
            return Fail(scope.file, JoinPath(path, "template"),
                        "expected a template path, got " + JsonFieldReader::Describe(*tpl));
        if (depth >= kMaxTemplateDepth)
            return Fail(scope.file, JoinPath(path, "template"),
                        "templates nested too deeply (does '" + Log::Excerpt(tpl->get_ref<const std::string&>()) + "' place itself?)");
        // This shared pointer keeps the parsed JSON alive while PlanTemplate walks it by
        // reference.
        std::shared_ptr<Template> t = Resources::Load(tpl->get<std::string>());
        if (!t)
            return Fail(scope.file, JoinPath(path, "template"),
                        "template '" + Log::Excerpt(tpl->get_ref<const std::string&>()) + "' couldn't be loaded");
        // Passing false for warn keeps unknown keys inside a placed template from being logged at
        // each placement.
        if (!PlanTemplate(*t, out, false, depth + 1)) return false;
        // A template that is itself a placed template still takes its own file's name.
        if (scope.isTemplate && path.empty()) out.name = scope.templateRootName;
        placed = true;
    }
    // Stands in for a missing list, so the loops below run zero times. Both branches of each
    // conditional are const references, so no list is copied.
    static const json kNone = json::array();
    auto comps = j.find("components");
    auto children = j.find("children");
    // The order matters: ApplyObjectKeys has checked that "components" and "children" are arrays
    // before the other two index into them. On a number, for instance, json reports size 1 and
    // throws when indexed.
    return ApplyObjectKeys(j, path, scope, out, placed) &&
           PlanComponents(comps != j.end() ? *comps : kNone, JoinPath(path, "components"), scope, out) &&
           PlanChildren(children != j.end() ? *children : kNone, JoinPath(path, "children"), scope, out, depth);
}

// Writes only what the JSON mentions, so the rest keeps the value from the template or the entry's
// default. A placement with just a "position" moves the object and leaves the template's rotation
// and scale alone.
bool ObjectPlanner::ApplyObjectKeys(const json& j, const std::string& path, PlanScope& scope, PlannedObject& out,
                                    bool placed) {
    (void)placed;
    std::string err;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        std::string at = JoinPath(path, k);
        if (k == "name") {
            if (!v.is_string()) return Fail(scope.file, at, "expected a string, got " + JsonFieldReader::Describe(v));
            out.name = v.get<std::string>();
        } else if (k == "tag") {
            if (!v.is_string()) return Fail(scope.file, at, "expected a string, got " + JsonFieldReader::Describe(v));
            out.tag = v.get<std::string>();
        } else if (k == "active") {
            if (!v.is_boolean())
                return Fail(scope.file, at, "expected true or false, got " + JsonFieldReader::Describe(v));
            out.active = v.get<bool>();
        } else if (k == "position") {
            float f[3];
            if (!JsonFieldReader::ReadVec(v, f, 3, err)) return Fail(scope.file, at, err);
            out.position = {f[0], f[1], f[2]};
        } else if (k == "rotation") {
            // The default json type iterates its keys in sorted order, so "rotation" comes after
            // "euler" and would overwrite it without this skip. A "rotation" skipped here isn't
            // checked for errors either.
            if (j.contains("euler")) continue;  // "euler" wins
            if (!JsonFieldReader::ReadQuat(v, out.rotation, err)) return Fail(scope.file, at, err);
        } else if (k == "euler") {
            float f[3];
            if (!JsonFieldReader::ReadVec(v, f, 3, err)) return Fail(scope.file, at, err);
            out.rotation = Transform::EulerToQuat({f[0], f[1], f[2]});
        } else if (k == "scale") {
            // A single number scales all three axes: 2 becomes (2, 2, 2).
            if (v.is_number()) {
                out.scale = glm::vec3(v.get<float>());
            } else {
                float f[3];
                if (!JsonFieldReader::ReadVec(v, f, 3, err)) return Fail(scope.file, at, err);
                out.scale = {f[0], f[1], f[2]};
            }
        } else if (k == "components" || k == "children") {
            // Only the type is checked here; PlanObject hands the contents to PlanComponents and
            // PlanChildren afterwards.
            if (!v.is_array()) return Fail(scope.file, at, "expected an array, got " + JsonFieldReader::Describe(v));
        } else if (k == "template" || Ignored(k)) {
        } else if (scope.warn) {
            Log::Warning(scope.file + ": " + at + ": unknown key '" + Log::Excerpt(k) + "' ignored");
        }
    }
    return true;
}

// Appends to whatever out already holds, so components written beside a "template" key are added
// to the template's own and don't replace them. A component joins the entry only after its fields
// were read without error; until then the local pointer owns it.
bool ObjectPlanner::PlanComponents(const json& list, const std::string& path, PlanScope& scope, PlannedObject& out) {
    for (size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        std::string at = path + "[" + std::to_string(i) + "]";
        if (!cj.is_object())
            return Fail(scope.file, at, "expected a component object, got " + JsonFieldReader::Describe(cj));
        auto type = cj.find("type");
        if (type == cj.end() || !type->is_string()) return Fail(scope.file, at, "component without a \"type\" name");
        const std::string& typeName = type->get_ref<const std::string&>();
        std::unique_ptr<Component> c = ComponentRegistry::Create(typeName);
        if (!c) return Fail(scope.file, at, "unknown component type '" + Log::Excerpt(typeName) + "'");
        auto en = cj.find("enabled");
        if (en != cj.end()) {
            if (!en->is_boolean())
                return Fail(scope.file, at + ".enabled", "expected true or false, got " + JsonFieldReader::Describe(*en));
            c->SetEnabled(en->get<bool>());
        }
        JsonFieldReader reader(cj, scope.file, at, scope.refs, scope.copy != nullptr);
        // The component passes its fields to the visitor it is given. Here the reader fills them
        // from JSON; PlanCopyRec gives the same method a writer to get them out.
        c->fields(reader);
        if (reader.failed()) {
            if (plan_.error.empty()) plan_.error = reader.error();
            return false;
        }
        if (scope.warn)
            for (const std::string& k : reader.UnusedKeys())
                Log::Warning(scope.file + ": " + at + ": '" + typeName + "' has no field '" + Log::Excerpt(k) + "'");
        out.components.push_back(std::move(c));
    }
    return true;
}

bool ObjectPlanner::PlanChildren(const json& list, const std::string& path, PlanScope& scope, PlannedObject& out,
                                 int depth) {
    for (size_t i = 0; i < list.size(); ++i) {
        auto child = std::make_unique<PlannedObject>();
        PlannedObject& ref = *child;
        // The entry is moved into the list before it is filled. The reference stays valid because
        // only the pointer moves, even when the vector grows. After a failure the tree therefore
        // holds half-filled entries and is fit only to be discarded.
        out.children.push_back(std::move(child));
        if (!PlanObject(list[i], path + "[" + std::to_string(i) + "]", scope, ref, depth)) return false;
    }
    return true;
}

bool ObjectPlanner::PlanCopy(GameObject& original, bool worldPose) {
    // Must exist before PlanCopyRec runs, which dereferences it.
    plan_.copy = std::make_unique<CopyTables>();
    PlanScope& scope = plan_.NewScope();
    scope.file = "copy of '" + original.name + "'";
    scope.warn = false;
    scope.copy = plan_.copy.get();
    auto root = std::make_unique<PlannedObject>();
    PlannedObject& r = *root;
    plan_.roots.push_back(std::move(root));
    scope.roots.push_back(&r);
    if (!PlanCopyRec(original, scope, r)) return false;
    // Runs after the recursion, which has stored the local pose. With an unrotated, unscaled
    // parent at (5, 0, 0), a root at local (1, 0, 0) gets (6, 0, 0). Children keep their local
    // poses, which are relative to this root.
    if (worldPose) {
        r.position = original.transform().position();
        r.rotation = original.transform().rotation();
        r.scale = original.transform().lossyScale();
    }
    return true;
}

// Goes depth first and maps each original to its planned counterpart. Children and components
// marked for destroy are left out and get no table entry. A component that can't be created is
// logged and skipped, whereas an unknown type in a file fails the plan.
bool ObjectPlanner::PlanCopyRec(GameObject& g, PlanScope& scope, PlannedObject& out) {
    CopyTables& tables = *plan_.copy;
    tables.objectMap[&g] = &out;
    out.name = g.name;
    out.tag = g.tag;
    out.active = g.activeSelf();
    out.position = g.transform().localPosition();
    out.rotation = g.transform().localRotation();
    out.scale = g.transform().localScale();
    for (const auto& c : g.components()) {
        if (c->IsMarkedForDestroy()) continue;
        if (c->typeName().empty()) {
            Log::Warning("Instantiate: a component of '" + g.name + "' has no registered type and isn't copied");
            continue;
        }
        std::unique_ptr<Component> copy = ComponentRegistry::Create(c->typeName());
        if (!copy) {
            Log::Warning("Instantiate: component type '" + c->typeName() + "' of '" + g.name +
                         "' is no longer registered and isn't copied");
            continue;
        }
        copy->SetEnabled(c->enabled());
        // The values go through JSON, so a copy carries just what the component's fields method
        // exposes, plus its enabled flag. Objects later in the walk are not in the tables yet at
        // this point, so anything that needs the complete tables has to wait until the walk ends.
        json values = json::object();
        JsonFieldWriter writer(values, tables);
        c->fields(writer);
        JsonFieldReader reader(values, scope.file, g.name, scope.refs, true);
        copy->fields(reader);
        if (reader.failed()) {
            if (plan_.error.empty()) plan_.error = reader.error();
            return false;
        }
        // Recorded before the move, which leaves copy null. The component itself stays at the same
        // address, so the mapped pointer remains good.
        tables.componentMap[c.get()] = copy.get();
        out.components.push_back(std::move(copy));
    }
    for (Transform* t : g.transform().children()) {
        GameObject& child = t->gameObject();
        if (child.IsMarkedForDestroy()) continue;
        auto pc = std::make_unique<PlannedObject>();
        PlannedObject& ref = *pc;
        out.children.push_back(std::move(pc));
        if (!PlanCopyRec(child, scope, ref)) return false;
    }
    return true;
}

}  // namespace engine
