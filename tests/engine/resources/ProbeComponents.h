#pragma once
// The small components that resource files are read into: one with a field of every kind the
// visitor offers, one with references of every kind. The resource tests and the scene fuzz
// target build from them (no test framework here).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace restest {

enum class Mode { Still = 0, Slide = 1, Jump = 2 };

// One field of every kind the visitor offers.
class Probe : public engine::Component {
public:
    bool b = false;
    int i = 42;
    float f = 1.5f;
    double d = 0;
    std::string s = "default";
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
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

}  // namespace restest
