#include "online/UpdateDialog.h"

#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "platform/UrlOpener.h"
#include "progression/PrefKeys.h"

using namespace engine;

namespace {
constexpr float kCloseTime = 0.3f;
}

void UpdateDialog::fields(Fields& f) { f("nextNextDayDialogTime", nextNextDayDialogTime); }

void UpdateDialog::Start() {
    const int now = DialogLoader::DateTimeToUnixTimestamp(DialogLoader::Now());
    PlayerPrefs::SetInt(PrefKeys::ServerDateTimeUpdateDialog, now);
    PlayerPrefs::SetInt(PrefKeys::nextadsinUpdateDialog, now + nextNextDayDialogTime);
}

void UpdateDialog::OnUpdatebtnUpdateDialog() {
    if (DialogLoader::_instance) platform::OpenURL(DialogLoader::_instance->appUrl_android);
    Destroy(&gameObject());
}

void UpdateDialog::OnlaterbtnUpdateDialog() {
    if (closing_) return;
    closing_ = true;
    if (Image* img = DialogLook::Backdrop(&gameObject()))
        To(*img, [img] { return img->color; }, [img](Color c) { img->color = c; }, Color(0, 0, 0, 0), kCloseTime);
    Ref<GameObject> root(&gameObject());
    GameObject* panel = DialogLook::Panel(&gameObject());
    if (!panel) {
        Destroy(&gameObject());
        return;
    }
    DOScale(panel->transform(), 0.0f, kCloseTime).OnComplete([root] {
        if (root) Destroy(root.get());
    });
}
