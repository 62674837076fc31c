/*
 * Records when the update notice was shown and when it may come again, then closes it, either at
 * once after opening the store page or through a short animation.
 */
#include "online/UpdateDialog.h"

#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "platform/UrlOpener.h"
#include "progression/GameClock.h"
#include "progression/PrefKeys.h"

using namespace engine;

namespace {
constexpr float kCloseTime = 0.3f;
}

void UpdateDialog::fields(Fields& f) { f("nextNextDayDialogTime", nextNextDayDialogTime); }

void UpdateDialog::Start() {
    const int now = GameClock::NowUnix();
    PlayerPrefs::SetInt(PrefKeys::ServerDateTimeUpdateDialog, now);
    // Written on showing, so quitting with the notice open counts too: shown at 1000000, the next
    // is due at 1086400.
    PlayerPrefs::SetInt(PrefKeys::nextadsinUpdateDialog, now + nextNextDayDialogTime);
}

void UpdateDialog::OnUpdatebtnUpdateDialog() {
    if (DialogLoader::_instance) platform::OpenURL(DialogLoader::_instance->appUrl_android);
    Destroy(&gameObject());
}

void UpdateDialog::OnlaterbtnUpdateDialog() {
    if (closing_) return;
    closing_ = true;
    Ref<GameObject> root(&gameObject());
    TweenHandle panel = DialogLook::Close(&gameObject(), kCloseTime);
    // Without a running tween no completion would come, so the object goes at once.
    if (!panel.IsActive()) {
        Destroy(&gameObject());
        return;
    }
    // The update button can destroy the object during the animation, so the callback tests a Ref.
    panel.OnComplete([root] {
        if (root) Destroy(root.get());
    });
}
