#pragma once
// Named actions that template files wire to widgets: a Button's "onClick" (and a Slider's
// "onValueChanged") lists calls like "Setting.close". A game component type registers the
// methods it offers once, at install time:
//
//   engine::UiActions::Register<Setting>("Setting", "close", &Setting::close);
//
// When the widget fires, "Type.method" runs on the nearest component of that type on the
// widget's object or its ancestors (a dialog's buttons reach the dialog's root component), else
// on the first enabled one of an active object in the loaded scenes. An unknown name, or no
// such component, is logged and skipped.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class UiActions {
public:
    using Pick = std::function<Component*(GameObject&)>;
    using Call = std::function<void(Component&)>;

    template <class T>
    static void Register(const std::string& type, const std::string& method, void (T::*fn)()) {
        RegisterCall(
            type, method, [](GameObject& g) -> Component* { return g.GetComponent<T>(); },
            [fn](Component& c) { (static_cast<T&>(c).*fn)(); });
    }
    template <class T>
    static void Register(const std::string& type, const std::string& method, std::function<void(T&)> fn) {
        RegisterCall(
            type, method, [](GameObject& g) -> Component* { return g.GetComponent<T>(); },
            [fn](Component& c) { fn(static_cast<T&>(c)); });
    }
    static void RegisterCall(const std::string& type, const std::string& method, Pick pick, Call call);
    static bool IsRegistered(const std::string& call);
    // Runs "Type.method" for a widget on `from`; false (logged) when it could not run.
    static bool Run(const std::string& call, GameObject& from);
    static void Clear();
};

}  // namespace engine
