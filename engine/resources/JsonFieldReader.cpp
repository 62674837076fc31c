/*
 * Reads named fields of one JSON object into C++ variables, leaving a variable as it was when its
 * key is missing or its value does not fit. The Field overloads fetch through Value, which notes
 * the key as used, and report a mismatch through Fail; after the first failure Value returns
 * nothing more, so later reads do nothing. References to objects and components are not resolved
 * here: their shape is checked and a PendingRef is queued that says where the result goes.
 */
#include "engine/resources/JsonFieldReader.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

using nlohmann::json;

JsonFieldReader::JsonFieldReader(const json& obj, std::string file, std::string path, std::vector<PendingRef>& refs,
                                 bool copyMode)
    : obj_(obj), file_(std::move(file)), path_(std::move(path)), refs_(refs), copyMode_(copyMode) {}

std::string JsonFieldReader::Describe(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::string: return "a string";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

// Call it after the fields were read, since Value fills used_. After a failure Value stops
// recording, so keys that were merely not reached would be listed too.
std::vector<std::string> JsonFieldReader::UnusedKeys() const {
    std::vector<std::string> out;
    if (!obj_.is_object()) return out;
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
        const std::string& k = it.key();
        // These names and keys starting with an underscore are accepted without a field that reads
        // them.
        if (k == "type" || k == "enabled" || (!k.empty() && k[0] == '_')) continue;
        if (!used_.count(k)) out.push_back(k);
    }
    return out;
}

const json* JsonFieldReader::Value(const char* name) {
    if (failed() || !obj_.is_object()) return nullptr;
    // Recorded before the lookup and whatever the value's type, so a key with a bad value is not
    // also listed as unused.
    used_.insert(name);
    auto it = obj_.find(name);
    // A missing key gives null and the field keeps its value; a key holding JSON null gives a real
    // pointer, which number and string fields reject and reference fields accept.
    if (it == obj_.end()) return nullptr;
    return &*it;
}

void JsonFieldReader::Fail(const char* name, const std::string& message) {
    if (failed()) return;
    // With file a.json, path BOW and name size the message starts "a.json: BOW.size: ".
    std::string where = path_.empty() ? std::string(name) : path_ + "." + name;
    error_ = file_ + ": " + where + ": " + message;
}

namespace {
bool ReadNumber(const json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

bool ReadInt(const json& j, int& out) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // The library counts unsigned values as integers as well, so they are told apart here:
        // reading a huge one as int64_t could turn it negative. 3000000000 is above 2147483647 and
        // fails.
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<int>::max())) return false;
            out = int(u);
            return true;
        }
        int64_t i = j.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = int(i);
        return true;
    }
    if (j.is_number_float()) {  // 3.0 is accepted, 3.5 is not
        double d = j.get<double>();
        // The range is tested before the cast, because converting an out-of-range double to int is
        // undefined. NaN fails the first test, as it equals nothing; infinity fails the range.
        if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return false;
        out = int(d);
        return true;
    }
    return false;
}
}  // namespace

// The length must match exactly. Elements are written as they are read, so a bad third element
// leaves two already changed; callers therefore pass a local array and use it only on success.
bool JsonFieldReader::ReadVec(const json& j, float* out, size_t n, std::string& err) {
    if (!j.is_array() || j.size() != n) {
        err = "expected an array of " + std::to_string(n) + " numbers, got " +
              (j.is_array() ? "an array of " + std::to_string(j.size()) : Describe(j));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        double d;
        if (!ReadNumber(j[i], d)) {
            err = "expected an array of " + std::to_string(n) + " numbers, element " + std::to_string(i) + " is " +
                  Describe(j[i]);
            return false;
        }
        out[i] = float(d);
    }
    return true;
}

bool JsonFieldReader::ReadQuat(const json& j, glm::quat& out, std::string& err) {
    // The length chooses the form: three elements are read as Euler degrees, anything else has to
    // pass as four numbers.
    if (j.is_array() && j.size() == 3) {
        float e[3];
        if (!ReadVec(j, e, 3, err)) return false;
        out = Transform::EulerToQuat(glm::vec3(e[0], e[1], e[2]));
        return true;
    }
    float q[4];
    if (!ReadVec(j, q, 4, err)) {
        err = "expected a quaternion [x, y, z, w] or Euler degrees [pitch, yaw, roll], got " +
              (j.is_array() ? "an array of " + std::to_string(j.size()) : Describe(j));
        return false;
    }
    // glm takes w first while the JSON has it last: [0, 0, 0, 1] becomes the identity.
    glm::quat r(q[3], q[0], q[1], q[2]);
    float len = glm::length(r);
    // Written as a negation so that a NaN length is refused as well.
    if (!(len > 1e-6f) || !std::isfinite(len)) {
        err = "a rotation quaternion can't be zero";
        return false;
    }
    // The input need not be of unit length: [0, 0, 0, 2] has length 2 and gives w = 1.
    out = r / len;
    return true;
}

bool JsonFieldReader::ReadColor(const json& j, Color& out, std::string& err) {
    if (j.is_string()) {
        if (Color::Parse(j.get_ref<const std::string&>().c_str(), out)) return true;
        err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + Log::Excerpt(j.get_ref<const std::string&>()) + "\"";
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
        float c[4] = {1, 1, 1, 1};
        if (!ReadVec(j, c, j.size(), err)) return false;
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    err = "expected a colour \"#RRGGBB[AA]\" or [r, g, b(, a)], got " + Describe(j);
    return false;
}

void JsonFieldReader::Field(const char* name, bool& v) {
    const json* j = Value(name);
    if (!j) return;
    if (!j->is_boolean()) return Fail(name, "expected true or false, got " + Describe(*j));
    v = j->get<bool>();
}

void JsonFieldReader::Field(const char* name, int& v) {
    const json* j = Value(name);
    if (!j) return;
    // Read into a local first, so that a rejected value leaves v alone.
    int i;
    if (!ReadInt(*j, i)) return Fail(name, "expected a whole number, got " + (j->is_number() ? j->dump() : Describe(*j)));
    v = i;
}

void JsonFieldReader::Field(const char* name, float& v) {
    const json* j = Value(name);
    if (!j) return;
    double d;
    if (!ReadNumber(*j, d)) return Fail(name, "expected a number, got " + Describe(*j));
    v = float(d);
}

void JsonFieldReader::Field(const char* name, double& v) {
    const json* j = Value(name);
    if (!j) return;
    double d;
    if (!ReadNumber(*j, d)) return Fail(name, "expected a number, got " + Describe(*j));
    v = d;
}

void JsonFieldReader::Field(const char* name, std::string& v) {
    const json* j = Value(name);
    if (!j) return;
    if (!j->is_string()) return Fail(name, "expected a string, got " + Describe(*j));
    v = j->get<std::string>();
}

void JsonFieldReader::Field(const char* name, glm::vec2& v) {
    const json* j = Value(name);
    if (!j) return;
    std::string err;
    float f[2];
    if (!ReadVec(*j, f, 2, err)) return Fail(name, err);
    v = {f[0], f[1]};
}

void JsonFieldReader::Field(const char* name, glm::vec3& v) {
    const json* j = Value(name);
    if (!j) return;
    std::string err;
    float f[3];
    if (!ReadVec(*j, f, 3, err)) return Fail(name, err);
    v = {f[0], f[1], f[2]};
}

void JsonFieldReader::Field(const char* name, glm::vec4& v) {
    const json* j = Value(name);
    if (!j) return;
    std::string err;
    float f[4];
    if (!ReadVec(*j, f, 4, err)) return Fail(name, err);
    v = {f[0], f[1], f[2], f[3]};
}

void JsonFieldReader::Field(const char* name, glm::quat& v) {
    const json* j = Value(name);
    if (!j) return;
    std::string err;
    glm::quat q;
    if (!ReadQuat(*j, q, err)) return Fail(name, err);
    v = q;
}

void JsonFieldReader::Field(const char* name, Color& v) {
    const json* j = Value(name);
    if (!j) return;
    std::string err;
    Color c;
    if (!ReadColor(*j, c, err)) return Fail(name, err);
    v = c;
}

// An array field: every element read by `one` (which names what it expected in `err`); the
// field keeps its value unless the whole array reads.
template <class T, class ReadOne>
void JsonFieldReader::ReadArray(const char* name, const char* what, std::vector<T>& v, ReadOne one) {
    const json* j = Value(name);
    if (!j) return;
    if (!j->is_array()) return Fail(name, std::string("expected an array of ") + what + ", got " + Describe(*j));
    // Collected aside and moved into v at the end; an empty array empties v.
    std::vector<T> out;
    for (size_t i = 0; i < j->size(); ++i) {
        std::string err;
        T x{};
        // The error names the element, as in points[2]. The temporary string lives until Fail
        // returns, and Fail copies what it needs.
        if (!one((*j)[i], x, err))
            return Fail((std::string(name) + "[" + std::to_string(i) + "]").c_str(), err);
        out.push_back(std::move(x));
    }
    v = std::move(out);
}

void JsonFieldReader::Field(const char* name, std::vector<int>& v) {
    ReadArray(name, "whole numbers", v, [](const json& e, int& x, std::string& err) {
        if (ReadInt(e, x)) return true;
        err = "expected a whole number, got " + Describe(e);
        return false;
    });
}

void JsonFieldReader::Field(const char* name, std::vector<float>& v) {
    ReadArray(name, "numbers", v, [](const json& e, float& x, std::string& err) {
        double d;
        if (!ReadNumber(e, d)) {
            err = "expected a number, got " + Describe(e);
            return false;
        }
        x = float(d);
        return true;
    });
}

void JsonFieldReader::Field(const char* name, std::vector<std::string>& v) {
    ReadArray(name, "strings", v, [](const json& e, std::string& x, std::string& err) {
        if (!e.is_string()) {
            err = "expected a string, got " + Describe(e);
            return false;
        }
        x = e.get<std::string>();
        return true;
    });
}

void JsonFieldReader::Field(const char* name, std::vector<glm::vec3>& v) {
    ReadArray(name, "[x, y, z] points", v, [](const json& e, glm::vec3& x, std::string& err) {
        float f[3];
        if (!ReadVec(e, f, 3, err)) return false;
        x = glm::vec3(f[0], f[1], f[2]);
        return true;
    });
}

// The mode decides how a reference looks: an object in copy mode, a string path otherwise. Null
// passes in both.
bool JsonFieldReader::IsRefValue(const json& j) const {
    if (j.is_null()) return true;
    if (copyMode_) return j.is_object();
    return j.is_string();
}

void JsonFieldReader::QueueRef(const char* name, PendingRef ref) {
    // The place is written down now, so that an error found after this reader is done can still
    // name the field.
    ref.where = file_ + ": " + (path_.empty() ? std::string(name) : path_ + "." + name);
    refs_.push_back(std::move(ref));
}

void JsonFieldReader::Field(const char* name, GameObject*& v) {
    const json* j = Value(name);
    if (!j) return;
    if (!IsRefValue(*j)) return Fail(name, "expected an object path like \"BOW/line1\" or null, got " + Describe(*j));
    PendingRef r;
    r.kind = PendingRef::Kind::Object;
    r.value = *j;
    // The address of the field is kept, not its value: the object holding v has to stay where it
    // is until the reference is resolved. v itself is unchanged here.
    r.object = &v;
    QueueRef(name, std::move(r));
}

void JsonFieldReader::Field(const char* name, std::vector<GameObject*>& v) {
    const json* j = Value(name);
    if (!j) return;
    if (!j->is_array()) return Fail(name, "expected an array of object paths, got " + Describe(*j));
    // The elements are all checked before anything is queued, so one bad element means the list is
    // not queued at all.
    for (size_t i = 0; i < j->size(); ++i)
        if (!IsRefValue((*j)[i]))
            return Fail((std::string(name) + "[" + std::to_string(i) + "]").c_str(),
                        "expected an object path or null, got " + Describe((*j)[i]));
    PendingRef r;
    r.kind = PendingRef::Kind::ObjectList;
    r.value = *j;
    r.objects = &v;
    QueueRef(name, std::move(r));
}

void JsonFieldReader::Raw(const char* name, std::string& jsonText) {
    const json* j = Value(name);
    if (!j) return;
    // In copy mode the text can come wrapped, and unwrapping keeps it exact: {"$raw": "[1, 2]"}
    // gives [1, 2], where dump would return the wrapper itself.
    if (copyMode_ && j->is_object() && j->contains("$raw") && (*j)["$raw"].is_string()) {
        jsonText = (*j)["$raw"].get<std::string>();
        return;
    }
    // No type is refused. dump writes compact JSON, so [1, 2] becomes [1,2] and a string keeps its
    // quotes.
    jsonText = j->dump();
}

void JsonFieldReader::ComponentRef(const char* name, const std::function<Component*(GameObject&)>& pick,
                                   const std::function<void(Component*)>& set) {
    const json* j = Value(name);
    if (!j) return;
    if (!IsRefValue(*j))
        return Fail(name, "expected the path of an object carrying the component, or null, got " + Describe(*j));
    PendingRef r;
    r.kind = PendingRef::Kind::Component;
    r.value = *j;
    // pick and set are stored for later and not called here, so what they capture by reference
    // must still exist when the reference is resolved.
    r.pick = pick;
    r.setComponent = set;
    QueueRef(name, std::move(r));
}

void JsonFieldReader::ComponentRefList(const char* name, const std::function<Component*(GameObject&)>& pick,
                                       const std::function<void(std::vector<Component*>)>& set) {
    const json* j = Value(name);
    if (!j) return;
    if (!j->is_array()) return Fail(name, "expected an array of object paths, got " + Describe(*j));
    for (size_t i = 0; i < j->size(); ++i)
        if (!IsRefValue((*j)[i]))
            return Fail((std::string(name) + "[" + std::to_string(i) + "]").c_str(),
                        "expected an object path or null, got " + Describe((*j)[i]));
    PendingRef r;
    r.kind = PendingRef::Kind::ComponentList;
    r.value = *j;
    r.pick = pick;
    r.setComponents = set;
    QueueRef(name, std::move(r));
}

// Reading has no use for the last function, which only yields a component, so it is ignored and
// the three-argument form does the work.
void JsonFieldReader::ComponentRef(const char* name, const std::function<Component*(GameObject&)>& pick,
                                   const std::function<void(Component*)>& set, const std::function<Component*()>&) {
    ComponentRef(name, pick, set);
}

void JsonFieldReader::ComponentRefList(const char* name, const std::function<Component*(GameObject&)>& pick,
                                       const std::function<void(std::vector<Component*>)>& set,
                                       const std::function<std::vector<Component*>()>&) {
    ComponentRefList(name, pick, set);
}

}  // namespace engine
