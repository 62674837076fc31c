/*
 * Stores each visited field under its name in one JSON object, so that a component's state can be
 * replayed into a new one by a JsonFieldReader in copy mode. JSON can't hold pointers, so
 * references are appended to the CopyTables and the field gets only their index. Those indices
 * mean something only together with the same tables, which ObjectPlan consults when it resolves
 * the references.
 */
#include "engine/resources/JsonFieldWriter.h"

namespace engine {

using nlohmann::json;

// Both arguments are kept by reference and must outlive the writer. An object passed in keeps its
// existing keys; anything else, such as a fresh null value, is replaced by an empty object.
JsonFieldWriter::JsonFieldWriter(json& out, CopyTables& tables) : out_(out), tables_(tables) {
    if (!out_.is_object()) out_ = json::object();
}

void JsonFieldWriter::Field(const char* name, bool& v) { out_[name] = v; }
void JsonFieldWriter::Field(const char* name, int& v) { out_[name] = v; }
void JsonFieldWriter::Field(const char* name, float& v) { out_[name] = v; }
void JsonFieldWriter::Field(const char* name, double& v) { out_[name] = v; }
void JsonFieldWriter::Field(const char* name, std::string& v) { out_[name] = v; }
void JsonFieldWriter::Field(const char* name, glm::vec2& v) { out_[name] = {v.x, v.y}; }
void JsonFieldWriter::Field(const char* name, glm::vec3& v) { out_[name] = {v.x, v.y, v.z}; }
void JsonFieldWriter::Field(const char* name, glm::vec4& v) { out_[name] = {v.x, v.y, v.z, v.w}; }
// Written as x, y, z, w, although glm's quaternion constructor takes w first. Code that reads the
// array back has to use this same order.
void JsonFieldWriter::Field(const char* name, glm::quat& v) { out_[name] = {v.x, v.y, v.z, v.w}; }
void JsonFieldWriter::Field(const char* name, Color& v) { out_[name] = {v.r, v.g, v.b, v.a}; }
void JsonFieldWriter::Field(const char* name, std::vector<int>& v) { out_[name] = v; }
void JsonFieldWriter::Field(const char* name, std::vector<float>& v) { out_[name] = v; }
void JsonFieldWriter::Field(const char* name, std::vector<std::string>& v) { out_[name] = v; }

void JsonFieldWriter::Field(const char* name, std::vector<glm::vec3>& v) {
    // Starting from an explicit array makes an empty vector come out as [] instead of null.
    json a = json::array();
    for (const glm::vec3& p : v) a.push_back({p.x, p.y, p.z});
    out_[name] = std::move(a);
}

json JsonFieldWriter::ObjectEntry(GameObject* g) {
    if (!g) return nullptr;
    // No search for duplicates: an object referenced by two fields gets two entries, and both lead
    // to the same object. The first object pushed yields {"$ref": 0}.
    tables_.objects.push_back(g);
    return {{"$ref", tables_.objects.size() - 1}};
}

json JsonFieldWriter::ComponentEntry(Component* c) {
    if (!c) return nullptr;
    tables_.components.push_back(c);
    return {{"$cref", tables_.components.size() - 1}};
}

void JsonFieldWriter::Field(const char* name, GameObject*& v) { out_[name] = ObjectEntry(v); }

void JsonFieldWriter::Field(const char* name, std::vector<GameObject*>& v) {
    json a = json::array();
    // A null element becomes a JSON null in its own slot, so the list keeps its length and order.
    for (GameObject* g : v) a.push_back(ObjectEntry(g));
    out_[name] = std::move(a);
}

void JsonFieldWriter::Raw(const char* name, std::string& jsonText) { out_[name] = {{"$raw", jsonText}}; }

void JsonFieldWriter::ComponentRef(const char*, const std::function<Component*(GameObject&)>&,
                                   const std::function<void(Component*)>&) {}

void JsonFieldWriter::ComponentRefList(const char*, const std::function<Component*(GameObject&)>&,
                                       const std::function<void(std::vector<Component*>)>&) {}

void JsonFieldWriter::ComponentRef(const char* name, const std::function<Component*(GameObject&)>&,
                                   const std::function<void(Component*)>&, const std::function<Component*()>& get) {
    // An empty getter still writes the key, with an explicit null, unlike the overload without a
    // getter, which writes nothing.
    out_[name] = ComponentEntry(get ? get() : nullptr);
}

void JsonFieldWriter::ComponentRefList(const char* name, const std::function<Component*(GameObject&)>&,
                                       const std::function<void(std::vector<Component*>)>&,
                                       const std::function<std::vector<Component*>()>& get) {
    json a = json::array();
    if (get)
        for (Component* c : get()) a.push_back(ComponentEntry(c));
    out_[name] = std::move(a);
}

}  // namespace engine
