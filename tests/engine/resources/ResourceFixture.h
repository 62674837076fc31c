/*
 * Writes JSON into a private folder, lets the engine load it, and exposes the result as component
 * fields, captured log lines and a journal of hooks. SetUp registers the component types under the
 * names the files use and then installs the resources module, so a test only has to write its
 * files and load them. The journal reaches the fixture through a static pointer, which TearDown
 * clears before the fixture's members are destroyed.
 */
#pragma once
// A headless engine with the resources module installed over a fresh temporary resource folder,
// plus the small components the resource tests build from files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Install.h"
#include "engine/resources/Resources.h"

namespace restest {

// Files store the number, so changing these values would change what existing files mean.
enum class Mode { Still = 0, Slide = 1, Jump = 2 };

// One field of every kind the visitor offers.
class Probe : public engine::Component {
public:
    bool b = false;
    // Not zero, so a field that was left alone can be told from one that was cleared.
    int i = 42;
    float f = 1.5f;
    double d = 0;
    std::string s = "default";
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
    // The glm constructor takes w first, so this is the identity, which a file writes as [0, 0, 0,
    // 1].
    glm::quat q{1, 0, 0, 0};
    engine::Color c = engine::Color::white();
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> strs;
    std::vector<glm::vec3> points;
    Mode mode = Mode::Still;
    std::string clip;
    void fields(engine::Fields& fl) override {
        fl("b", b);
        fl("i", i);
        fl("f", f);
        fl("d", d);
        fl("s", s);
        fl("v2", v2);
        fl("v3", v3);
        fl("v4", v4);
        fl("q", q);
        fl("c", c);
        fl("ints", ints);
        fl("floats", floats);
        fl("strs", strs);
        fl("points", points);
        fl("mode", mode);
        // Through the plain call a std::string expects a JSON string; Raw accepts any JSON value
        // and keeps its text.
        fl.Raw("clip", clip);
    }
};

// References of every kind.
class Linker : public engine::Component {
public:
    engine::GameObject* target = nullptr;
    std::vector<engine::GameObject*> targets;
    Probe* probe = nullptr;
    std::vector<Probe*> probes;
    float force = 0;
    void fields(engine::Fields& fl) override {
        fl("target", target);
        fl("targets", targets);
        fl("probe", probe);
        fl("probes", probes);
        fl("force", force);
    }
};

// Writes its hooks into a shared journal as "<object>.<hook>".
class Journal : public engine::Component {
public:
    // Static because the loader creates these components, leaving a test no chance to hand each
    // one a pointer.
    static inline std::vector<std::string>* events = nullptr;
    // Names Awake looks up with GameObject::Find; every miss is journaled.
    std::vector<std::string> expect;
    engine::GameObject* peer = nullptr;
    void fields(engine::Fields& fl) override {
        fl("expect", expect);
        fl("peer", peer);
    }
    // Runs its lookups inside Awake, so an object created too late appears as "<object>.missing
    // <name>", and a peer set too late leaves its line out.
    void Awake() override {
        Note("Awake");
        for (const std::string& n : expect)
            if (!engine::GameObject::Find(n)) Note(("missing " + n).c_str());
        if (peer) Note(("peer " + peer->name).c_str());
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Only the first Update is noted, so running more frames doesn't lengthen the journal.
        if (!updated_) Note("Update");
        updated_ = true;
    }
    void Note(const char* what) {
        if (events) events->push_back(gameObject().name + "." + what);
    }

private:
    bool updated_ = false;
};

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/qf_res_XXXXXX";
        char* made = mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        dir = made;
        engine::Log::SetEcho(false);
        // The capture is shared by the whole process, so lines of an earlier test could otherwise
        // satisfy LogLine.
        engine::Log::ClearCapture();
        engine::ComponentRegistry::Register<Probe>("Probe");
        engine::ComponentRegistry::Register<Linker>("Linker");
        engine::ComponentRegistry::Register<Journal>("Journal");
        Journal::events = &events;
        engine::EngineConfig config;
        config.headless = true;
        config.resourceDir = dir;
        engine::InstallResources(eng, config);
    }
    void TearDown() override {
        Journal::events = nullptr;
        engine::Resources::SetRoot("");
        std::error_code ec;
        // The error_code form doesn't throw, so a failed cleanup can't fail the test.
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(dir) / rel;
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps line endings as given, and the stream closes on return, so the text is
        // on disk before a load.
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    void Step(int n = 1) {
        for (int k = 0; k < n; ++k) eng.Frame(1.0f / 60);
    }
    // The first captured log line containing text, or "" when there is none.
    static std::string LogLine(const std::string& text) {
        for (const std::string& l : engine::Log::Lines())
            if (l.find(text) != std::string::npos) return l;
        return "";
    }

    std::string dir;
    std::vector<std::string> events;
    // Declared last and so destroyed first, while events and dir still exist.
    engine::Engine eng;
};

// The descendant of g at a path of child names ("panel/button"), or null.
inline engine::GameObject* Child(engine::GameObject* g, const std::string& path) {
    // The path starts below g, unlike references in files, which begin with the root's name.
    engine::Transform* t = g->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace restest
