#pragma once
// Writes a component's fields into a JSON object, for copying objects: plain values as in a file,
// references as entries of the copy tables ({"$ref": n} objects, {"$cref": n} components) so the
// copy can point into itself, raw fields as {"$raw": text}.
#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/resources/ObjectPlan.h"

namespace engine {

class JsonFieldWriter : public Fields {
public:
    JsonFieldWriter(nlohmann::json& out, CopyTables& tables);

    void Field(const char* name, bool& v) override;
    void Field(const char* name, int& v) override;
    void Field(const char* name, float& v) override;
    void Field(const char* name, double& v) override;
    void Field(const char* name, std::string& v) override;
    void Field(const char* name, glm::vec2& v) override;
    void Field(const char* name, glm::vec3& v) override;
    void Field(const char* name, glm::vec4& v) override;
    void Field(const char* name, glm::quat& v) override;
    void Field(const char* name, Color& v) override;
    void Field(const char* name, std::vector<int>& v) override;
    void Field(const char* name, std::vector<float>& v) override;
    void Field(const char* name, std::vector<std::string>& v) override;
    void Field(const char* name, std::vector<glm::vec3>& v) override;
    void Field(const char* name, GameObject*& v) override;
    void Field(const char* name, std::vector<GameObject*>& v) override;
    void Raw(const char* name, std::string& jsonText) override;
    // Without a getter the current value cannot be seen: the copy keeps its default.
    void ComponentRef(const char* name, const std::function<Component*(GameObject&)>& pick,
                      const std::function<void(Component*)>& set) override;
    void ComponentRefList(const char* name, const std::function<Component*(GameObject&)>& pick,
                          const std::function<void(std::vector<Component*>)>& set) override;
    void ComponentRef(const char* name, const std::function<Component*(GameObject&)>& pick,
                      const std::function<void(Component*)>& set, const std::function<Component*()>& get) override;
    void ComponentRefList(const char* name, const std::function<Component*(GameObject&)>& pick,
                          const std::function<void(std::vector<Component*>)>& set,
                          const std::function<std::vector<Component*>()>& get) override;

private:
    nlohmann::json ObjectEntry(GameObject* g);
    nlohmann::json ComponentEntry(Component* c);

    nlohmann::json& out_;
    CopyTables& tables_;
};

}  // namespace engine
