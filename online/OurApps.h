#pragma once
// The maker's other apps (template "Dialog/OurApps", object "OurApps"): built once, when it
// starts, from what the dialog manager holds then; a message instead of entries when there is
// no network or no list.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class OurApps : public engine::Component {
public:
    engine::GameObject* content = nullptr;  // the scroll view's content (its parent's parent has the view)
    engine::Text* msz = nullptr;            // shown instead of entries
    float entryStride = 140;                // canvas units from one entry's top to the next one's

    void fields(engine::Fields& f) override;
    void Start() override;
    void Close();

private:
    engine::Routine closing();
    void showMessage(const char* text);
    void stackEntries(int count);
    void scrollToFirst();
    bool closing_ = false;
};
