/*
 * Turns clips into JSON and back, maps play time to a time inside the clip, and writes the sampled
 * values onto scene objects. FromJson checks the input and fills tracks with keys sorted by time,
 * an order that Length and track evaluation depend on. During play, WrapTime folds the elapsed
 * seconds by wrap mode, and Sample evaluates the tracks at that time and sets transforms, colours,
 * rects or activation. Playing changes nothing in the clip but its list of problems already
 * logged, which everyone holding the clip shares.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

using nlohmann::json;

namespace {

// Key values hold a quaternion as x, y, z, w, while the glm constructor takes w first. A length
// near zero gives the identity rotation instead of a division by zero.
glm::quat ToQuat(const glm::vec4& v) {
    glm::quat q(v.w, v.x, v.y, v.z);
    float len = glm::length(q);
    return len > 1e-6f ? q / len : glm::quat(1, 0, 0, 0);
}

// With a one-second clip, Once ends from 0.9999 s on. WrapTime then returns the full length, so
// the last sample is still the exact end pose.
constexpr float kEndSlack = 1e-4f;  // seconds

struct Names {
    const char* name;
    int value;
};
// Each table serves both directions: Lookup when parsing, NameOf when writing. A new enum value
// needs a row here, or it is written as "?" and rejected on reading.
constexpr Names kProperties[] = {
    {"position", int(AnimationProperty::Position)},   {"rotation", int(AnimationProperty::Rotation)},
    {"euler", int(AnimationProperty::Euler)},         {"scale", int(AnimationProperty::Scale)},
    {"color", int(AnimationProperty::Color)},         {"alpha", int(AnimationProperty::Alpha)},
    {"anchoredPosition", int(AnimationProperty::AnchoredPosition)},
    {"sizeDelta", int(AnimationProperty::SizeDelta)}, {"active", int(AnimationProperty::Active)},
};
constexpr Names kWraps[] = {
    {"once", int(AnimationWrap::Once)},
    {"loop", int(AnimationWrap::Loop)},
    {"pingpong", int(AnimationWrap::PingPong)},
    {"clamp", int(AnimationWrap::ClampForever)},
};
constexpr Names kInterpolations[] = {
    {"linear", int(AnimationInterpolation::Linear)},
    {"smooth", int(AnimationInterpolation::Smooth)},
    {"step", int(AnimationInterpolation::Step)},
};

// Matches the exact spelling, case included. On failure `out` keeps its old value.
template <size_t N>
bool Lookup(const Names (&table)[N], const std::string& s, int& out) {
    for (const auto& n : table)
        if (s == n.name) {
            out = n.value;
            return true;
        }
    return false;
}
template <size_t N>
const char* NameOf(const Names (&table)[N], int v) {
    for (const auto& n : table)
        if (n.value == v) return n.name;
    return "?";
}

// Builds the list for error messages from the table itself, such as "linear, smooth, step", so the
// messages follow the table.
template <size_t N>
std::string Choices(const Names (&table)[N]) {
    std::string s;
    for (const auto& n : table) s += (s.empty() ? "" : ", ") + std::string(n.name);
    return s;
}

// Accepts only an array of exactly `count` numbers, with `count` at most 4. A wrong size leaves
// `out` alone, but a bad element leaves the ones before it written: [1, 2, "a"] has already stored
// 1 and 2.
bool Numbers(const json& j, size_t count, glm::vec4& out) {
    if (!j.is_array() || j.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        out[int(i)] = j[i].get<float>();
    }
    return true;
}

// One key's value for a property; false (with the reason) when it does not fit.
bool ParseValue(AnimationProperty& p, const json& v, bool firstKey, glm::vec4& out, std::string& error) {
    out = glm::vec4(0);
    switch (p) {
        case AnimationProperty::Position:
            if (Numbers(v, 3, out)) return true;
            error = "expected [x, y, z]";
            return false;
        case AnimationProperty::Rotation:
        case AnimationProperty::Euler:
            // A rotation track given in three numbers is an Euler track: its first key decides.
            if (firstKey && v.is_array()) p = v.size() == 3 ? AnimationProperty::Euler : AnimationProperty::Rotation;
            // `p` refers to the track's own property, so the first key's choice holds for the keys
            // after it. A "rotation" track that opens with [0, 90, 0] becomes Euler, and a later
            // [0, 0, 0, 1] is then refused.
            if (p == AnimationProperty::Euler && Numbers(v, 3, out)) return true;
            if (p == AnimationProperty::Rotation && Numbers(v, 4, out)) {
                glm::quat q = ToQuat(out);
                out = {q.x, q.y, q.z, q.w};
                return true;
            }
            error = p == AnimationProperty::Euler ? "expected [pitch, yaw, roll] degrees"
                                                  : "expected a quaternion [x, y, z, w]";
            return false;
        case AnimationProperty::Scale:
            if (v.is_number()) {
                float s = v.get<float>();
                // A single number scales evenly: 2 is stored as [2, 2, 2], and ToJson writes it
                // back in that long form.
                out = {s, s, s, 0};
                return true;
            }
            if (Numbers(v, 3, out)) return true;
            error = "expected [x, y, z] or one number";
            return false;
        case AnimationProperty::Color: {
            Color c;
            // A string that is no colour falls through to the array checks, which refuse it, and
            // so ends at the error below.
            if (v.is_string() && Color::Parse(v.get<std::string>().c_str(), c)) {
                out = c.vec();
                return true;
            }
            if (Numbers(v, 4, out)) return true;
            if (Numbers(v, 3, out)) {
                // Three numbers leave w at the 0 set on entry, which would make the colour fully
                // transparent; 1 makes it opaque.
                out.w = 1;
                return true;
            }
            error = "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]";
            return false;
        }
        case AnimationProperty::Alpha:
            if (v.is_number()) {
                out.x = v.get<float>();
                return true;
            }
            error = "expected a number";
            return false;
        case AnimationProperty::AnchoredPosition:
        case AnimationProperty::SizeDelta:
            if (Numbers(v, 2, out)) return true;
            error = "expected [x, y]";
            return false;
        case AnimationProperty::Active:
            if (v.is_boolean()) {
                out.x = v.get<bool>() ? 1.0f : 0.0f;
                return true;
            }
            if (v.is_number()) {
                // Numbers count as true from 0.5 up, the same threshold that ValueJson and Sample
                // use.
                out.x = v.get<float>() >= 0.5f ? 1.0f : 0.0f;
                return true;
            }
            error = "expected true or false";
            return false;
    }
    error = "unknown property";
    return false;
}

// The inverse of ParseValue: each property is written with the component count the parser expects.
// Rotation has to keep all four numbers, because a first key of three would be read back as Euler
// angles.
json ValueJson(AnimationProperty p, const glm::vec4& v) {
    switch (p) {
        case AnimationProperty::Position:
        case AnimationProperty::Euler:
        case AnimationProperty::Scale:
            return json::array({v.x, v.y, v.z});
        case AnimationProperty::Rotation:
        case AnimationProperty::Color:
            return json::array({v.x, v.y, v.z, v.w});
        case AnimationProperty::Alpha:
            return v.x;
        case AnimationProperty::AnchoredPosition:
        case AnimationProperty::SizeDelta:
            return json::array({v.x, v.y});
        case AnimationProperty::Active:
            return v.x >= 0.5f;
    }
    return nullptr;
}

}  // namespace

const char* ToString(AnimationProperty p) { return NameOf(kProperties, int(p)); }
const char* ToString(AnimationWrap w) { return NameOf(kWraps, int(w)); }
const char* ToString(AnimationInterpolation i) { return NameOf(kInterpolations, int(i)); }

// A positive `length` wins even when it is shorter than the keys. Otherwise the latest last key
// counts: tracks ending at 1.5 and 2 seconds give 2, and a clip without keys gives 0. Only the
// last key of a track is looked at, so keys must be in time order.
float AnimationClip::Length() const {
    if (length > 0) return length;
    float end = 0;
    for (const auto& t : tracks)
        if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
    return end;
}

// The returned reference points into `tracks`, so another AddTrack may invalidate it; fill in the
// keys first. Nothing sorts them here, so the caller adds them in time order.
AnimationTrack& AnimationClip::AddTrack(AnimationProperty property, const std::string& path,
                                        AnimationInterpolation interpolation) {
    AnimationTrack t;
    t.property = property;
    t.path = path;
    t.interpolation = interpolation;
    tracks.push_back(std::move(t));
    return tracks.back();
}

// `finished` becomes true only for a Once clip. Negative play time counts as 0, and a Once clip of
// zero length finishes at once.
float AnimationClip::WrapTime(float elapsed, bool& finished) const {
    finished = false;
    float len = Length();
    if (elapsed < 0) elapsed = 0;
    switch (wrap) {
        case AnimationWrap::Once:
            // Frame times summed in floats fall a hair short of a clip's length; a frame that
            // gets within kEndSlack of the end ends the clip instead of costing one more frame.
            if (elapsed >= len - kEndSlack) {
                finished = true;
                return len;
            }
            return elapsed;
        case AnimationWrap::ClampForever:
            // Leaves `finished` false, which is what keeps the clip playing while it holds its end
            // pose.
            return std::min(elapsed, len);
        case AnimationWrap::Loop:
            // With a length of 2, 5 seconds of play gives 1. Exactly 2 gives 0, so a loop shows
            // its start rather than its end at the seam. The length check avoids fmod by zero,
            // which yields NaN.
            return len > 0 ? std::fmod(elapsed, len) : 0.0f;
        case AnimationWrap::PingPong: {
            if (len <= 0) return 0;
            // One round trip takes twice the length. For a length of 2, 3 seconds of play gives m
            // = 3, past the turn, and so 4 - 3 = 1 on the way back.
            float m = std::fmod(elapsed, 2 * len);
            return m <= len ? m : 2 * len - m;
        }
    }
    return elapsed;
}

// Compares the whole line, so a message that contains the root's name is logged again when the
// same clip plays on an object of another name. The list is mutable because Sample is const.
void AnimationClip::ReportOnce(const std::string& line) const {
    if (std::find(reported_.begin(), reported_.end(), line) != reported_.end()) return;
    reported_.push_back(line);
    Log::Warning(line);
}

// Tracks are applied in list order, so of two tracks that write the same property of one object,
// the later wins. A track that can't be applied is skipped and the others still run.
void AnimationClip::Sample(GameObject& root, float clipTime) const {
    for (const AnimationTrack& track : tracks) {
        // Evaluating a track without keys gives all zeros, which would, for instance, collapse the
        // scale.
        if (track.keys.empty()) continue;
        GameObject* target = &root;
        if (!track.path.empty()) {
            // The path is looked up anew on every sample, so a child that is added or renamed
            // during play is taken into account.
            Transform* t = root.transform().Find(track.path);
            if (!t) {
                ReportOnce("Animation: clip \"" + name + "\" on " + root.name + ": no child \"" + track.path + "\"");
                continue;
            }
            target = &t->gameObject();
        }
        glm::vec4 v = track.Evaluate(clipTime);
        Transform& tr = target->transform();
        switch (track.property) {
            case AnimationProperty::Position:
                tr.SetLocalPosition(glm::vec3(v));
                break;
            case AnimationProperty::Rotation:
                // Normalised again because Evaluate returns a key's value unchanged at the ends of
                // a track, and keys added in code need not be unit quaternions.
                tr.SetLocalRotation(ToQuat(v));
                break;
            case AnimationProperty::Euler:
                tr.SetLocalRotation(Transform::EulerToQuat(glm::vec3(v)));
                break;
            case AnimationProperty::Scale:
                tr.SetLocalScale(glm::vec3(v));
                break;
            case AnimationProperty::Color:
            case AnimationProperty::Alpha: {
                auto* g = target->GetComponent<Graphic>();
                if (!g) {
                    ReportOnce("Animation: clip \"" + name + "\": " + target->name + " has no image or label to colour");
                    break;
                }
                // A Color track writes alpha too. To combine both on one graphic, list the Alpha
                // track after the Color track, or its value is overwritten.
                if (track.property == AnimationProperty::Color)
                    g->color = Color::FromVec(v);
                else
                    g->color.a = v.x;
                break;
            }
            case AnimationProperty::AnchoredPosition:
            case AnimationProperty::SizeDelta: {
                auto* rt = target->GetComponent<RectTransform>();
                if (!rt) {
                    ReportOnce("Animation: clip \"" + name + "\": " + target->name + " has no RectTransform");
                    break;
                }
                (track.property == AnimationProperty::AnchoredPosition ? rt->anchoredPosition : rt->sizeDelta) =
                    glm::vec2(v);
                break;
            }
            case AnimationProperty::Active:
                if (target == &root) {
                    ReportOnce("Animation: clip \"" + name + "\" may not switch its own object " + root.name);
                    break;
                }
                // SetActive is called only when the state changes, not on every sampled frame.
                if (target->activeSelf() != (v.x >= 0.5f)) target->SetActive(v.x >= 0.5f);
                break;
        }
    }
}

// Stops at the first problem and drops the half-built clip. Types are checked before each value is
// read, so get() has no mismatch to throw on. Absent optional members keep their defaults, but a
// member present as null is refused as the wrong type.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a clip must be an object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    auto member = [&](const char* key) -> const json* {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    };
    if (const json* n = member("name")) {
        if (!n->is_string()) {
            error = "\"name\" must be a string";
            return nullptr;
        }
        clip->name = n->get<std::string>();
    }
    // Prefix for the errors below, which grow more exact with depth: clip "intro" tracks[0]
    // keys[2] (position): expected [x, y, z].
    std::string where = clip->name.empty() ? std::string("clip") : "clip \"" + clip->name + "\"";
    if (const json* w = member("wrap")) {
        int v = 0;
        if (!w->is_string() || !Lookup(kWraps, w->get<std::string>(), v)) {
            error = where + ": \"wrap\" must be one of " + Choices(kWraps);
            return nullptr;
        }
        clip->wrap = AnimationWrap(v);
    }
    if (const json* l = member("length")) {
        if (!l->is_number() || l->get<float>() < 0) {
            error = where + ": \"length\" must be a number of seconds, 0 or more";
            return nullptr;
        }
        clip->length = l->get<float>();
    }
    // The clip-wide mode is only a default for tracks that name none. It isn't kept on the clip;
    // ToJson writes the mode of each track instead.
    auto interpolation = AnimationInterpolation::Linear;
    auto readInterpolation = [&](const json* i, AnimationInterpolation& out, const std::string& at) {
        // An absent member counts as success and leaves `out` alone, which is how a track keeps
        // the clip's default.
        if (!i) return true;
        int v = 0;
        if (!i->is_string() || !Lookup(kInterpolations, i->get<std::string>(), v)) {
            error = at + ": \"interpolation\" must be one of " + Choices(kInterpolations);
            return false;
        }
        out = AnimationInterpolation(v);
        return true;
    };
    if (!readInterpolation(member("interpolation"), interpolation, where)) return nullptr;

    const json* tracks = member("tracks");
    if (!tracks || !tracks->is_array()) {
        error = where + ": \"tracks\" must be an array";
        return nullptr;
    }
    for (size_t ti = 0; ti < tracks->size(); ++ti) {
        const json& tj = (*tracks)[ti];
        std::string at = where + " tracks[" + std::to_string(ti) + "]";
        if (!tj.is_object()) {
            error = at + ": a track must be an object";
            return nullptr;
        }
        AnimationTrack track;
        track.interpolation = interpolation;
        if (auto p = tj.find("path"); p != tj.end()) {
            if (!p->is_string()) {
                error = at + ": \"path\" must be a string";
                return nullptr;
            }
            track.path = p->get<std::string>();
        }
        int prop = 0;
        auto pj = tj.find("property");
        if (pj == tj.end() || !pj->is_string() || !Lookup(kProperties, pj->get<std::string>(), prop)) {
            error = at + ": \"property\" must be one of " + Choices(kProperties);
            return nullptr;
        }
        track.property = AnimationProperty(prop);
        auto ij = tj.find("interpolation");
        if (!readInterpolation(ij == tj.end() ? nullptr : &*ij, track.interpolation, at)) return nullptr;
        auto kj = tj.find("keys");
        if (kj == tj.end() || !kj->is_array() || kj->empty()) {
            error = at + ": \"keys\" must be a non-empty array of [time, value]";
            return nullptr;
        }
        for (size_t ki = 0; ki < kj->size(); ++ki) {
            const json& k = (*kj)[ki];
            std::string kat = at + " keys[" + std::to_string(ki) + "]";
            const json* t = nullptr;
            const json* v = nullptr;
            if (k.is_array() && k.size() == 2) {
                t = &k[0];
                v = &k[1];
            } else if (k.is_object()) {
                // Both spellings are tried without stopping at the first, so "time" wins over "t"
                // and "value" over "v" when a key has both.
                for (const char* tn : {"t", "time"})
                    if (auto f = k.find(tn); f != k.end()) t = &*f;
                for (const char* vn : {"v", "value"})
                    if (auto f = k.find(vn); f != k.end()) v = &*f;
            }
            if (!t || !v || !t->is_number() || t->get<float>() < 0) {
                error = kat + ": a key is [time, value] with a time of 0 or more seconds";
                return nullptr;
            }
            AnimationKey key;
            key.time = t->get<float>();
            std::string why;
            // The first key is the first one listed, not the earliest, since sorting comes later.
            // The call may change the track's property, so the error below names the property it
            // settled on.
            if (!ParseValue(track.property, *v, ki == 0, key.value, why)) {
                error = kat + " (" + ToString(track.property) + "): " + why;
                return nullptr;
            }
            track.keys.push_back(key);
        }
        // Stable, so keys with equal times keep their listed order and can make a jump. With
        // values 5 and then 9 both at 1 second, the track heads for 5 before that moment and has 9
        // from it on.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
        clip->tracks.push_back(std::move(track));
    }
    return clip;
}

json AnimationClip::ToJson() const {
    json j;
    j["name"] = name;
    j["wrap"] = ToString(wrap);
    // Left out when 0, so a clip read back still takes its length from its keys.
    if (length > 0) j["length"] = length;
    json ts = json::array();
    for (const auto& t : tracks) {
        json tj;
        tj["path"] = t.path;
        tj["property"] = ToString(t.property);
        tj["interpolation"] = ToString(t.interpolation);
        json ks = json::array();
        for (const auto& k : t.keys) ks.push_back(json::array({k.time, ValueJson(t.property, k.value)}));
        tj["keys"] = std::move(ks);
        ts.push_back(std::move(tj));
    }
    j["tracks"] = std::move(ts);
    return j;
}

// Hands the clip's JSON to the field visitor and parses only if the text comes back different.
// Unchanged text therefore keeps the same clip object, with its identity and its logged problems.
void AnimationClip::Field(Fields& f, const char* name, std::shared_ptr<AnimationClip>& clip) {
    std::string text = clip ? clip->ToJson().dump() : "null";
    std::string before = text;
    f.Raw(name, text);
    if (text == before) return;
    // The last argument turns exceptions off; bad text gives a discarded value, checked next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error(std::string("Animation: field \"") + name + "\" is not JSON");
        return;
    }
    if (j.is_null()) {
        clip = nullptr;
        return;
    }
    std::string error;
    auto parsed = FromJson(j, error);
    if (!parsed) {
        Log::Error(std::string("Animation: field \"") + name + "\": " + error);
        return;
    }
    // The pointer is replaced rather than the clip edited, so other holders of the old clip keep
    // it unchanged.
    clip = std::move(parsed);
}

}  // namespace engine
