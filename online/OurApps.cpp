/*
 * Shows the list of apps, or a message when there is no connection or nothing to list. Start has
 * the dialog manager create the entries, stacks them in a column and then scrolls to the first;
 * the stacking must come first, because the scroll reads that entry's position. Closing plays an
 * animation before the dialog is destroyed.
 */
#include "online/OurApps.h"

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
constexpr float kCloseTime = 0.3f;
}

void OurApps::fields(Fields& f) {
    f("content", content);
    f("msz", msz);
    f("entryStride", entryStride);
}

void OurApps::showMessage(const char* text) {
    if (!msz) return;
    msz->gameObject().SetActive(true);
    msz->text = text;
}

void OurApps::Start() {
    DialogLoader* dl = DialogLoader::_instance;
    if (!dl) return;
    if (!dl->isInternetAvailbale) return showMessage("Check your internet connection and retry");
    if (dl->arrlstOurApps.empty()) return showMessage("No apps available now");
    if (msz) msz->gameObject().SetActive(false);
    const int count = int(dl->arrlstOurApps.size());
    for (int i = 0; i < count; ++i) dl->Panel_OurApps(content, i);
    stackEntries(count);
    Canvas::ForceUpdateCanvases();
    scrollToFirst();
}

// The entries come at the content's origin; the content is anchored at the top of the view with
// its pivot there, so they are put in a column below it and the content grows to hold them.
void OurApps::stackEntries(int count) {
    if (!content) return;
    // Three entries with a stride of 100 make the content 300 high.
    if (auto* rt = content->GetComponent<RectTransform>()) rt->sizeDelta.y = entryStride * float(count);
    Transform& t = content->transform();
    for (int i = 0; i < int(t.childCount()); ++i) {
        Transform* entry = t.GetChild(i);
        // Half a stride puts each entry at the middle of its slot: with a stride of 100 they lie
        // at -50, -150 and so on.
        entry->SetLocalPosition(glm::vec3(0, -entryStride * (float(i) + 0.5f), 0));
    }
}

void OurApps::scrollToFirst() {
    if (!content || content->transform().childCount() == 0) return;
    Transform* viewport = content->transform().parent();
    if (!viewport) return;
    glm::vec3 v = viewport->localPosition();
    glm::vec3 e = content->transform().GetChild(0)->localPosition();
    content->transform().SetLocalPosition(glm::vec3(0));
    // Cancels the offsets of viewport and first entry, less 30: with the viewport at 0 and the
    // entry at -50, y becomes 20.
    content->transform().SetLocalPosition(glm::vec3(-(v.x + e.x), -(v.y + e.y) - 30.0f, 0));
}

void OurApps::Close() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    // A second tap still sounds, but cannot start another closing routine.
    if (closing_) return;
    closing_ = true;
    StartRoutine(closing());
}

Routine OurApps::closing() {
    DialogLook::Close(&gameObject(), kCloseTime);
    // The wait equals the animation's time, so the dialog is not destroyed halfway through it.
    co_await Wait(kCloseTime);
    Destroy(&gameObject());
}
