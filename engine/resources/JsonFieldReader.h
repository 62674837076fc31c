#pragma once
// Reads one component's fields from its JSON object. Plain values are set at once; references
// are queued in the file's scope and set once every object of the file exists. The first value
// of a wrong type stops the reading with an error naming the file and the JSON path.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/resources/ObjectPlan.h"

namespace engine {

class JsonFieldReader : public Fields {
public:
    // path: the JSON path of obj within file ("objects[2].components[0]"). In copy mode the
    // values come from JsonFieldWriter (references as table entries, raw fields as {"$raw": text}).
    JsonFieldReader(const nlohmann::json& obj, std::string file, std::string path, std::vector<PendingRef>& refs,
                    bool copyMode = false);

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Keys of the object that no declared field read ("type", "enabled" and "_..." excepted).
    std::vector<std::string> UnusedKeys() const;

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
    void ComponentRef(const char* name, const std::function<Component*(GameObject&)>& pick,
                      const std::function<void(Component*)>& set) override;
    void ComponentRefList(const char* name, const std::function<Component*(GameObject&)>& pick,
                          const std::function<void(std::vector<Component*>)>& set) override;
    void ComponentRef(const char* name, const std::function<Component*(GameObject&)>& pick,
                      const std::function<void(Component*)>& set, const std::function<Component*()>& get) override;
    void ComponentRefList(const char* name, const std::function<Component*(GameObject&)>& pick,
                          const std::function<void(std::vector<Component*>)>& set,
                          const std::function<std::vector<Component*>()>& get) override;

    // Shared value readers (also used for object keys): false and a message on a wrong value.
    static bool ReadVec(const nlohmann::json& j, float* out, size_t n, std::string& err);
    static bool ReadQuat(const nlohmann::json& j, glm::quat& out, std::string& err);
    static bool ReadColor(const nlohmann::json& j, Color& out, std::string& err);
    // "a string", "a number", ... for messages.
    static std::string Describe(const nlohmann::json& j);

private:
    // The value of a field, or null when the file does not set it (or reading already failed).
    const nlohmann::json* Value(const char* name);
    void Fail(const char* name, const std::string& message);
    template <class T, class ReadOne>
    void ReadArray(const char* name, const char* what, std::vector<T>& v, ReadOne one);
    bool IsRefValue(const nlohmann::json& j) const;
    void QueueRef(const char* name, PendingRef ref);

    const nlohmann::json& obj_;
    std::string file_;
    std::string path_;
    std::vector<PendingRef>& refs_;
    bool copyMode_;
    std::set<std::string> used_;
    std::string error_;
};

}  // namespace engine
