/*
 * Fills records from JSON: Begin notes the top-level keys, then the record's fields() calls
 * operator() for its members. Simple values go through Plain and a JsonFieldReader, while nested
 * records and arrays recurse through the header's templates. Mismatches are logged and counted in
 * wrongTypes_, and an inner reader's count is added to its parent's.
 */
#include "engine/net/JsonRecord.h"

#include "engine/core/Log.h"
#include "engine/resources/JsonFieldReader.h"

namespace engine {

using nlohmann::json;

// The JSON value is held by reference, so it must outlive this reader.
JsonRecord::JsonRecord(const json& object, std::string source, std::string path)
    : object_(object), source_(std::move(source)), path_(std::move(path)) {}

bool JsonRecord::ParseText(std::string_view text, json& out, const std::string& source) {
    // With exceptions off, a syntax error yields a discarded value, which is tested next.
    out = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        Log::Warning("JSON record: " + source + " is not valid JSON");
        return false;
    }
    return true;
}

JsonReadResult JsonRecord::Begin(const json& value, const std::string& source) {
    JsonReadResult res;
    if (!value.is_object()) {
        Log::Warning("JSON record: " + source + " is not a JSON object");
        return res;
    }
    res.ok = true;
    // The keys let a caller tell a missing member from one that was present but skipped for its
    // type.
    for (auto it = value.begin(); it != value.end(); ++it) res.members.push_back(it.key());
    return res;
}

const json* JsonRecord::Member(const char* name) const {
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
}

bool JsonRecord::Has(const char* name) const { return Member(name) != nullptr; }

// With path "arrlstOurApps[2]", "title" becomes "arrlstOurApps[2].title"; at the top level it
// stays "title".
std::string JsonRecord::PathOf(const char* name) const { return path_.empty() ? name : path_ + "." + name; }

void JsonRecord::WrongType(const std::string& path, const std::string& message) {
    ++wrongTypes_;
    Log::Warning("JSON record: " + source_ + ": " + path + ": " + message + ", left empty");
}

// Plain values read exactly as the scene files' fields do; the field reader names what it
// expected. One reader per member, because a field reader stops at its first wrong value and a
// record goes on with the next member.
template <class T>
void JsonRecord::Plain(const char* name, T& v) {
    // A missing member leaves before the reader is made, so it is not counted as a wrong type.
    if (!Member(name)) return;
    std::vector<PendingRef> noRefs;
    JsonFieldReader reader(object_, source_, path_, noRefs);
    reader.Field(name, v);
    if (!reader.failed()) return;
    ++wrongTypes_;
    Log::Warning("JSON record: " + reader.error() + ", left empty");
}

// Plain is defined in this source file alone, so a plain type that records may list needs an
// overload here to instantiate it.
void JsonRecord::operator()(const char* name, bool& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, int& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, float& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, double& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, std::string& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, glm::vec2& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, glm::vec3& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, glm::vec4& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, Color& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, std::vector<int>& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, std::vector<float>& v) { Plain(name, v); }
void JsonRecord::operator()(const char* name, std::vector<std::string>& v) { Plain(name, v); }

}  // namespace engine
