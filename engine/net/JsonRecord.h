#pragma once
// Plain records filled from JSON by member names. A record lists its members once:
//
//   struct AppInfo {
//       std::string title, img_url;
//       void fields(engine::JsonRecord& r) { r("title", title); r("img_url", img_url); }
//   };
//   struct AppList {
//       std::string responseCode;
//       std::vector<AppInfo> arrlstOurApps;
//       void fields(engine::JsonRecord& r) { r("responseCode", responseCode); r("arrlstOurApps", arrlstOurApps); }
//   };
//   AppList list;
//   engine::JsonReadResult read = engine::JsonRecord::Read(text, list, "app list");
//   if (!read.ok || !read.Has("arrlstOurApps")) ...
//
// A missing member keeps the value it had (empty in a fresh record); a member of the wrong type
// is logged and keeps it too; members the record does not list are ignored. Values read as the
// scene files' fields do (JsonFieldReader): 3.0 is a whole number, 3.5 is not. Nothing throws.
#include <concepts>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"

namespace engine {

class JsonRecord;

template <class R>
concept JsonRecordType = requires(R& r, JsonRecord& j) { r.fields(j); };

struct JsonReadResult {
    bool ok = false;                  // the text is a JSON object
    std::vector<std::string> members; // top-level members present in the text, listed or not
    int wrongTypes = 0;               // members (at any depth) that were skipped for their type
    bool Has(std::string_view name) const {
        for (auto& m : members)
            if (m == name) return true;
        return false;
    }
};

class JsonRecord {
public:
    // object: the JSON value holding the record's members; source and path name it in log lines
    // ("app list", "arrlstOurApps[2]").
    JsonRecord(const nlohmann::json& object, std::string source, std::string path = {});

    template <JsonRecordType R>
    static JsonReadResult Read(std::string_view text, R& record, std::string source = "JSON");
    // The same from a parsed value.
    template <JsonRecordType R>
    static JsonReadResult ReadValue(const nlohmann::json& value, R& record, std::string source = "JSON");

    void operator()(const char* name, bool& v);
    void operator()(const char* name, int& v);
    void operator()(const char* name, float& v);
    void operator()(const char* name, double& v);
    void operator()(const char* name, std::string& v);
    void operator()(const char* name, glm::vec2& v);
    void operator()(const char* name, glm::vec3& v);
    void operator()(const char* name, glm::vec4& v);
    void operator()(const char* name, Color& v);
    void operator()(const char* name, std::vector<int>& v);
    void operator()(const char* name, std::vector<float>& v);
    void operator()(const char* name, std::vector<std::string>& v);

    template <JsonRecordType R>
    void operator()(const char* name, R& v);
    template <JsonRecordType R>
    void operator()(const char* name, std::vector<R>& v);

    bool Has(const char* name) const;
    int wrongTypes() const { return wrongTypes_; }

private:
    template <class T>
    void Plain(const char* name, T& v);
    const nlohmann::json* Member(const char* name) const;
    std::string PathOf(const char* name) const;
    void WrongType(const std::string& path, const std::string& message);
    static JsonReadResult Begin(const nlohmann::json& value, const std::string& source);
    static bool ParseText(std::string_view text, nlohmann::json& out, const std::string& source);

    const nlohmann::json& object_;
    std::string source_;
    std::string path_;
    int wrongTypes_ = 0;
};

template <JsonRecordType R>
JsonReadResult JsonRecord::ReadValue(const nlohmann::json& value, R& record, std::string source) {
    JsonReadResult res = Begin(value, source);
    if (!res.ok) return res;
    JsonRecord reader(value, std::move(source));
    record.fields(reader);
    res.wrongTypes = reader.wrongTypes_;
    return res;
}

template <JsonRecordType R>
JsonReadResult JsonRecord::Read(std::string_view text, R& record, std::string source) {
    nlohmann::json value;
    if (!ParseText(text, value, source)) return {};
    return ReadValue(value, record, std::move(source));
}

template <JsonRecordType R>
void JsonRecord::operator()(const char* name, R& v) {
    const nlohmann::json* j = Member(name);
    if (!j) return;
    if (!j->is_object()) return WrongType(PathOf(name), "expected an object");
    JsonRecord inner(*j, source_, PathOf(name));
    v.fields(inner);
    wrongTypes_ += inner.wrongTypes_;
}

template <JsonRecordType R>
void JsonRecord::operator()(const char* name, std::vector<R>& v) {
    const nlohmann::json* j = Member(name);
    if (!j) return;
    if (!j->is_array()) return WrongType(PathOf(name), "expected an array of objects");
    std::vector<R> out(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        const std::string at = PathOf(name) + "[" + std::to_string(i) + "]";
        // An element of the wrong type stays an empty record, so indices match the document.
        if (!(*j)[i].is_object()) {
            WrongType(at, "expected an object");
            continue;
        }
        JsonRecord inner((*j)[i], source_, at);
        out[i].fields(inner);
        wrongTypes_ += inner.wrongTypes_;
    }
    v = std::move(out);
}

}  // namespace engine
