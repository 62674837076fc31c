#pragma once
// Turns the JSON of a scene or template file (or an existing object, for copies) into an
// ObjectPlan: builds every component through the registry and reads its fields. Nothing enters
// the world here, so a file that turns out broken leaves no trace but its error.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/resources/ObjectPlan.h"

namespace engine {

class GameObject;
class Template;

class ObjectPlanner {
public:
    explicit ObjectPlanner(ObjectPlan& plan) : plan_(plan) {}

    // The template's root (and everything under it) into out, as the root of a new scope.
    bool PlanTemplate(const Template& t, PlannedObject& out, bool warn, int depth = 0);
    // One object written at jsonPath of scope's file.
    bool PlanObject(const nlohmann::json& j, const std::string& jsonPath, PlanScope& scope, PlannedObject& out,
                    int depth = 0);
    // A copy of original and its subtree; worldPose takes the root's world pose as its own.
    bool PlanCopy(GameObject& original, bool worldPose);

    // Number of objects a JSON object describes (itself and its written children).
    static size_t CountObjects(const nlohmann::json& j);

private:
    bool Fail(const std::string& file, const std::string& path, const std::string& message);
    bool PlanComponents(const nlohmann::json& list, const std::string& path, PlanScope& scope, PlannedObject& out);
    bool PlanChildren(const nlohmann::json& list, const std::string& path, PlanScope& scope, PlannedObject& out,
                      int depth);
    bool ApplyObjectKeys(const nlohmann::json& j, const std::string& path, PlanScope& scope, PlannedObject& out,
                         bool placed);
    bool PlanCopyRec(GameObject& g, PlanScope& scope, PlannedObject& out);

    ObjectPlan& plan_;
};

// "objects[2]" + "components" -> "objects[2].components"; from an empty path just the key.
std::string JoinPath(const std::string& path, const std::string& key);

}  // namespace engine
