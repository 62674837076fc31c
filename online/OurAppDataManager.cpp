/*
 * Fills one entry of the app list: it fetches the picture in the background if none is set, and
 * opens the app's page on a tap. A failed download is only logged, leaving the entry usable
 * without its picture.
 */
#include "online/OurAppDataManager.h"

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/FeedOptions.h"
#include "platform/UrlOpener.h"

using namespace engine;

void OurAppDataManager::fields(Fields& f) {
    f("imgUrl", imgUrl);
    f("appUrl", appUrl);
    f("title", title);
    f("description", description);
    f("appImage", appImage);
}

void OurAppDataManager::Start() {
    // An entry that already has a picture, or has no address to fetch one from, starts no
    // transfer.
    if (!appImage || appImage->hasPicture() || imgUrl.empty()) return;
    StartRoutine(downloadPicture());
}

Routine OurAppDataManager::downloadPicture() {
    float timeout = DialogLoader::_instance ? DialogLoader::_instance->feedTimeoutSeconds : 10.0f;
    // Destroying the entry (the list closes) drops the transfer with this routine.
    HttpResult r = co_await Http::Get(imgUrl, FeedOptions::Picture(timeout));
    if (!r.ok()) {
        Log::Warning("The picture of app " + gameObject().name + " could not be downloaded: " + r.error);
        co_return;
    }
    // The image is tested again because the download may have taken many frames.
    if (!appImage) co_return;
    appImage->SetPicture(std::move(r.image.rgba), r.image.width, r.image.height);
    // Full white lets the picture show in its own colours.
    appImage->color = Color(1, 1, 1, 1);
}

void OurAppDataManager::OpenApp() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    platform::OpenURL(appUrl);
}
